/*
 * Fills a node's text and font from its localization key on each enabling; an empty key changes
 * nothing.
 */
#include "scenes/MenuCaption.h"

#include "device/DeviceCallManager.h"
#include "engine/Engine.h"
#include "engine/Node.h"

void MenuCaption::OnEnable() {
    Refresh();
}

void MenuCaption::Refresh() {
    if (key.empty()) return;
    if (!node().text) node().text.emplace();
    node().text->text = engine().localization().Get(key);
    node().text->font = DeviceCallManager::share(engine()).font();
}
