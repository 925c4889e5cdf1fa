/*
 * Copies the current gold and diamond totals into their text fields at every update, skipping a
 * field that is unset.
 */
#include "village/walletText.h"

#include <string>

#include "platform/component_registry.h"
#include "platform/components/ui.h"
#include "state/data.h"

void walletText::update() {
  if (gold) gold->text = std::to_string(data::gold);
  if (diamonds) diamonds->text = std::to_string(data::diamonds);
}

RD_COMPONENT(walletText, "walletText") { d.field("gold", &walletText::gold).field("diamonds", &walletText::diamonds); }
