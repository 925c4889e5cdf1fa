/*
 * One component plays two parts: on a palette cell it hands its colour to the window two levels
 * up, and on the 8 x 8 creator window it holds the colour and builds the frames. There the
 * coloured cells are themselves the drawing; saving a frame reads them into a texture kept in
 * data. Closing the window doubles both frames, puts them on the hero and saves them, but only if
 * both were made, and gives the player back his controls either way.
 */
#include "skins/createtexture.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "persistence/save_operations.h"
#include "platform/component_registry.h"
#include "platform/components/character_movement.h"
#include "platform/components/physics_components.h"
#include "platform/components/ui.h"
#include "platform/engine.h"
#include "platform/ui_input.h"
#include "presentation/animatewalking.h"
#include "presentation/animation_hooks.h"
#include "presentation/notices.h"
#include "skins/SkinCreator.h"
#include "state/data.h"

namespace {

// Cell (3, 4) is named "34". This is unique only while coordinates have one digit: (1, 11) and
// (11, 1) would both be "111".
std::string cellName(int x, int y) { return std::to_string(x) + std::to_string(y); }

// The hero's controller is reached through its field table: this side
// needs none of its headers.
void clearFlag(rd::Entity& e, const char* component, const char* field) {
  rd::Component* c = e.getByTypeName(component);
  const rd::FieldInfo* f = c ? c->type().field(field) : nullptr;
  // A missing component or an unknown field name ends here quietly, so renaming either one would
  // leave the flag uncleared without an error.
  if (!f) return;
  rd::LoadContext ctx;
  std::string err;
  f->set(*c, nlohmann::json(false), ctx, err);
}

}  // namespace

void createtexture::start() {
  if (colorIndicator)
    if (auto* image = colorIndicator->get<rd::Image>()) image->color = pickedcolor;
}

void createtexture::pickcolor() {
  if (auto* image = entity().get<rd::Image>()) pickedcolor = image->color;
  // Expects the cell inside a palette inside the window; with fewer levels only this cell's own
  // colour changes.
  rd::Entity* parent = entity().parent();
  rd::Entity* owner = parent ? parent->parent() : nullptr;
  if (!owner) return;
  // The skin editors are tried first, and their useColor also closes the colour grid. The creator
  // is the fallback.
  skinEditor* editor = owner->get<SkinCreator>();
  if (!editor) editor = owner->get<SkinCreatorCharacter>();
  if (editor) {
    editor->useColor(pickedcolor);
    return;
  }
  // A colour cell of the 8 x 8 creator: the creator draws with it.
  if (auto* creator = owner->get<createtexture>(); creator && creator != this) {
    creator->pickedcolor = pickedcolor;
    if (creator->colorIndicator)
      if (auto* image = creator->colorIndicator->get<rd::Image>()) image->color = pickedcolor;
  }
}

// Only the cell's image changes; no texture exists until frameFromCells reads the grid.
void createtexture::paintPixel(int x, int y) {
  if (rd::Entity* cell = entity().find(cellName(x, y)))
    if (auto* image = cell->get<rd::Image>()) image->color = pickedcolor;
}

std::shared_ptr<rd::Texture> createtexture::frameFromCells() const {
  auto t = rd::Texture::create(kSide, kSide, "sprite");
  for (int x = 0; x < kSide; ++x)
    for (int y = 0; y < kSide; ++y) {
      // A cell that is missing or has no image leaves its pixel transparent.
      rd::Color c{0, 0, 0, 0};
      if (rd::Entity* cell = entity().find(cellName(x, y)))
        if (auto* image = cell->get<rd::Image>()) c = image->color;
      t->setPixel(x, y, c);
    }
  skinEditor::CreateSkin(*t);
  return t;
}

std::shared_ptr<rd::Texture> createtexture::doubled(const rd::Texture& frame) {
  auto t = rd::Texture::create(frame.width() * 2, frame.height() * 2, "sprite16");
  // Each source pixel fills a 2 x 2 block: columns 4 and 5 both read column 2. An 8 x 8 frame thus
  // becomes 16 x 16, the size the hero editor draws.
  for (int x = 0; x < t->width(); ++x)
    for (int y = 0; y < t->height(); ++y) t->setPixel(x, y, frame.getPixel(x / 2, y / 2));
  skinEditor::CreateSkin(*t);
  return t;
}

void createtexture::createsprite1() {
  // A new texture is built on each save, so painting on for the second frame does not alter the
  // first, and saving again replaces the earlier one.
  data::sprite1 = frameFromCells();
  madeFirst_ = true;
  general_functions::ShowMessage(
      "First sprite of your new skin has been saved. Now you can alter sprite on the grid, and save it as second "
      "sprite so it will animate the character by swapping between the two sprites! Or just leave it as it is, and "
      "save as second sprite. Choice is yours!");
}

void createtexture::createsprite2() {
  data::sprite2 = frameFromCells();
  madeSecond_ = true;
  general_functions::ShowMessage(
      "Second sprite of your new skin has been saved. Now you can finish by tapping on 'Create new skin' button!");
}

// The passed value is ignored and the slider is read instead, cut to a whole number: 4.7 gives 4.
// With no slider found the rate becomes 0.
void createtexture::OnValueChanged(float) {
  float v = 0;
  if (rd::Entity* s = entity().find("Slider"))
    if (auto* slider = s->get<rd::Slider>()) v = slider->value();
  data::spritespersecond = static_cast<int>(std::trunc(v));
  if (spritespersec) spritespersec->text = "Sprites per second:" + std::to_string(data::spritespersecond);
}

void createtexture::closewindow() {
  // Only frames made in this window are worn, both of them, at the hero's
  // size: a missing frame would leave him invisible, and an old pair must not
  // replace a skin painted since.
  if (madeBothFrames() && data::sprite1 && data::sprite2) {
    // Put on before showHeroFirstFrame and the save, which both come after the new frames are in
    // place.
    setHeroWalkingFrames(doubled(*data::sprite1), doubled(*data::sprite2));
    if (animatewalking* walking = animatewalking::hero()) walking->framesPerSecond = data::spritespersecond;
    data::defaultSkin = false;
    showHeroFirstFrame();
    general_functions::SavePlayerSkinData();
  }
  // Runs whether or not a skin was made, so closing early still gives back collision and movement.
  if (rd::Entity* player = engine().find("player")) {
    if (auto* collider = player->get<rd::CircleCollider>()) collider->enabled = true;
    if (auto* movement = player->get<rd::CharacterMovement>()) movement->enabled = true;
    clearFlag(*player, "shooting", "charcustomopened");
  }
  // Recorded, not carried out on the desktop, where the mouse stands in for touch.
  rd::setPointerLocked(true);
  rd::Entity* window = engine().findWithTag("createcharui");
  // Without a tagged window, this component's own entity is removed.
  engine().destroy(window ? window : &entity());
}

// Starts the slider at 3 whatever its template holds.
void setSliderValue::start() {
  if (auto* slider = entity().get<rd::Slider>()) slider->setValue(3);
}

RD_COMPONENT(createtexture, "createtexture") {
  d.field("pickedcolor", &createtexture::pickedcolor)
      .field("spritespersec", &createtexture::spritespersec)
      .field("colorIndicator", &createtexture::colorIndicator)
      .op("pickcolor", &createtexture::pickcolor)
      .op("createsprite1", &createtexture::createsprite1)
      .op("createsprite2", &createtexture::createsprite2)
      .op("OnValueChanged", &createtexture::OnValueChanged)
      .op("closewindow", &createtexture::closewindow);
}

RD_COMPONENT(setSliderValue, "setSliderValue") {}
