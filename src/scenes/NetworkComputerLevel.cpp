/*
 * Sets the computer's speed from the level once at start, and does nothing without a control.
 */
#include "scenes/NetworkComputerLevel.h"

#include "ai/ComputerControl.h"
#include "net/AINetworkControl.h"

void NetworkComputerLevel::Start() {
    if (control) control->AI_Speed = ComputerControl::SpeedOfLevel(level);
}
