/*
 * Sets the part's picture at start; at the first touch by the hero's body it plays a sound,
 * removes the entity and adds one to the quest count.
 */
#include "village/QuestItem.h"

#include "platform/component_registry.h"
#include "platform/components/sprite_renderer.h"
#include "platform/engine.h"
#include "state/data.h"

void QuestItem::start() {
  if (auto* r = entity().get<rd::SpriteRenderer>())
    r->setMainTexture(engine().assets.texture("qelmSprites/Items/questItem"));
}

void QuestItem::onTriggerEnter(rd::Entity& other) {
  if (taken_ || other.tag != "Pbody") return;
  // Set before the entity is destroyed, so a further trigger call on it cannot count the part
  // twice.
  taken_ = true;
  engine().audio().play("pickup");
  engine().destroy(&entity());
  ++data::questItemAmount;  // counted with or without a running quest
}

RD_COMPONENT(QuestItem, "QuestItem") {}
