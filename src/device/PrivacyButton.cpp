/*
 * Decides at each enabling whether the button shows; IsEU is asked only once IsInitialized has
 * answered true.
 */
#include "device/PrivacyButton.h"

#include "device/AdPrivacy.h"
#include "engine/Node.h"

void PrivacyButton::OnEnable() {
    if (!button) return;
    button->SetActive(AdPrivacy::IsInitialized(engine()) && AdPrivacy::IsEU(engine()));
}

void PrivacyButton::OnClickChangePrivacy() {
    AdPrivacy::ChangePrivacy(engine());
}
