/*
 * Activates one title by index, ignoring an out-of-range or null one.
 */
#include "ui/TitleControl.h"

#include "engine/Node.h"

void TitleControl::SelectTitle(int number) {
    if (number < 0 || number >= int(titles.size()) || !titles[number]) return;
    titles[number]->SetActive(true);
}
