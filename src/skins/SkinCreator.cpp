/*
 * Runs two paint windows over one shared base. A picked colour goes through useColor, a painted
 * cell through SetPixelColor into the texture that drawing() returns, and the preview holds that
 * same texture. Each editor's start checks the fee and makes blank drawings; its apply step opens
 * the confirmation, and accepting puts the pictures on, takes the gold, removes the window and
 * saves. The hero editor switches drawing() from its first frame to its second halfway through,
 * and can also put back the default frames without a fee.
 */
#include "skins/SkinCreator.h"

#include <cmath>
#include <string>

#include "inventory/inventory.h"
#include "persistence/save_operations.h"
#include "platform/component_registry.h"
#include "platform/components/sprite_renderer.h"
#include "platform/components/ui.h"
#include "platform/engine.h"
#include "presentation/animatewalking.h"
#include "presentation/animation_hooks.h"
#include "presentation/notices.h"
#include "state/data.h"
#include "state/itemstats.h"
#include "state/refresh.h"

namespace {

const char* kItemHelp =
    "This window allows You to create Your own, custom skin for Your currently equipped weapon.\n\nTo pick a color, "
    "touch the white square above 'ok' button (this is Your current color indicator), and then chose a color by "
    "touching it. From now on, You will be using this color to draw (notice how color in indicator has changed). "
    "Touch the squares on the center grid to create new texture. Each square represents single pixel. You can change "
    "color again by repeating previous steps. After You're done, click 'ok' button.\n\nPlease remember to correctly "
    "draw (weapon handle on bottom left corner, pointing towards upper right one).";

const char* kHeroHelp =
    "This window allows You to create Your own, custom skin for Your character.\n\nTo pick a color, touch the white "
    "square above 'ok' button (this is Your current color indicator), and then chose a color by touching it. From now "
    "on, You will be using this color to draw (notice how color in indicator has changed). Touch the squares on the "
    "center grid to create new texture. Each square represents single pixel. You can change color again by repeating "
    "previous steps. After You're done, click 'sprite 1' button, make some changes (or not - its up to you) and click "
    "on 'sprite 2'.\n\nPlease remember that your character is animated while it walks, and each sprite corresponds to "
    "one frame of this animation.";

// Used both as the text added to a description and as the ending looked for, so the two cannot
// drift apart. An item already marked with another wording would be marked again.
const char* kModified = "(modified)";

// Resizes the text of the box just placed, using the returned pointer; with no box or no text in
// it, nothing is resized.
void showMessageSized(const std::string& text, int fontSize) {
  if (rd::Entity* box = general_functions::ShowMessage(text))
    if (auto* t = box->getInChildren<rd::Text>(true)) t->fontSize = fontSize;
}

// Lets the editors switch parts that were not set in their template: a null entity is skipped.
void setActive(rd::Entity* e, bool on) {
  if (e) e->setActive(on);
}

void showPicture(rd::Entity* widget, std::shared_ptr<rd::Texture> t) {
  if (!widget) return;
  if (auto* image = widget->get<rd::Image>()) {
    image->texture = std::move(t);
    // White, so that a tint left on the widget does not colour the picture.
    image->color = rd::Color{1, 1, 1, 1};
  }
}

bool endsWith(const std::string& s, const std::string& tail) {
  // The size test comes first: with a shorter string the unsigned subtraction would wrap round to
  // a huge position.
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

// ---------------------------------------------------------------- both editors

glm::ivec2 skinEditor::pixelOf(const rd::Entity& cell) {
  rd::Vec2 p{0, 0};
  if (auto* rt = cell.get<rd::RectTransform>()) p = rt->anchoredPosition;
  // With a step of 20, 47.9 becomes 47 and then pixel 2. Both steps round towards zero, so -15
  // also gives pixel 0. A cell without a RectTransform counts as (0, 0).
  auto axis = [](float v) { return static_cast<int>(std::trunc(v)) / kCellStep; };
  return {axis(p.x), axis(p.y)};
}

std::shared_ptr<rd::Texture> skinEditor::blankDrawing() {
  auto t = rd::Texture::create(kSide, kSide, "skin");
  t->fill(rd::Color{0, 0, 0, 0});
  return t;
}

void skinEditor::CreateSkin(rd::Texture& t) {
  t.pointFilter = true;
  t.clampEdges = true;
  t.apply();
}

// Drawing begins in white whatever colour the template set, and the indicator is brought into line
// with it.
void skinEditor::startDrawing() {
  currentColor = rd::Color{1, 1, 1, 1};
  if (currentColorPanel)
    if (auto* image = currentColorPanel->get<rd::Image>()) image->color = currentColor;
}

// The image shares the drawing's texture, so painted pixels need no further call here. Call it
// again only when drawing() begins to return another texture, as after the hero's first frame.
void skinEditor::showPreview() {
  if (!preview) return;
  if (auto* image = preview->get<rd::Image>()) {
    image->texture = drawing();
    image->color = rd::Color{1, 1, 1, 1};
  }
}

void skinEditor::refuse(const char* message) {
  // Both start methods carry on with the editor's members after this returns, so they depend on
  // destroy leaving the object alive until they finish.
  engine().destroy(&entity());
  general_functions::ShowMessage(message);
}

void skinEditor::ShowColorGrid() { setActive(colorGrid, true); }

void skinEditor::CloseConfirmWindow() { setActive(confirmWindow, false); }

void skinEditor::CloseWindow() { engine().destroy(&entity()); }

// Reached from createtexture::pickcolor when a palette cell belongs to one of these editors.
void skinEditor::useColor(rd::Color c) {
  currentColor = c;
  setActive(colorGrid, false);
  if (currentColorPanel)
    if (auto* image = currentColorPanel->get<rd::Image>()) image->color = c;
}

void skinEditor::SetPixelColor(rd::Entity* pixelImage) {
  if (!pixelImage) return;
  if (auto* image = pixelImage->get<rd::Image>()) image->color = currentColor;
  const glm::ivec2 p = pixelOf(*pixelImage);
  // The cell is coloured even when its position falls outside the drawing; only the texture write
  // needs the bounds test.
  if (auto t = drawing(); t && t->inside(p.x, p.y)) {
    t->setPixel(p.x, p.y, currentColor);
    t->apply();  // the preview shows it at once
  }
}

void skinEditor::paintPixel(int x, int y) {
  // While the confirmation is up, the drawing waits.
  if (confirmWindow && confirmWindow->activeSelf()) return;
  if (!grid) return;
  // Goes from pixel to cell by comparing positions, not names: with a step of 20, pixel (3, 2)
  // finds the cell at (60, 40). Children without an image are passed over, and the first match is
  // painted.
  for (rd::Entity* cell : grid->children())
    if (cell->get<rd::Image>() && pixelOf(*cell) == glm::ivec2(x, y)) {
      SetPixelColor(cell);
      return;
    }
}

// ---------------------------------------------------------------- item editor

void SkinCreator::start() {
  const bool meleeOrBow = inventory::weaponequipped || inventory::weapon_bowequipped;
  // Gold is tested before equipment, so a player lacking both is told about the gold.
  if (data::gold < kFee) {
    refuse("Bring weapon.\n\nBring 1000g.");
  } else if (!meleeOrBow && !inventory::shieldequipped) {
    // A wand alone cannot be repainted.
    refuse("Bring me the item you want to modify!\n\n(weapon or a shield must be equipped)");
  } else {
    startDrawing();
    ShowHelp();
  }
  // Each button is hidden when its slot holds nothing that can be repainted, so a shield worn with
  // a wand leaves only the shield button.
  if (!inventory::shieldequipped) setActive(applyShieldButton, false);
  if (!meleeOrBow) setActive(applyWeaponButton, false);
  // Must come before showPreview, which reads it through drawing().
  newSkin = blankDrawing();
  showPreview();
}

void SkinCreator::ShowHelp() { showMessageSized(kItemHelp, 16); }

void SkinCreator::ApplyNewSkin(int skin) {
  // The number becomes an index into the inventory, so anything but the two repaintable slots is
  // turned away first.
  if (skin != 2 && skin != 3) return;
  rd::Entity* item = inventory::inv[static_cast<size_t>(skin)].get();
  if (!item || !newSkin) return;
  // Remembered for AcceptConfirmWindow, which is given no slot of its own.
  skinPointer = skin;
  CreateSkin(*newSkin);
  auto* renderer = item->get<rd::SpriteRenderer>();
  showPicture(confirmWindowNewSkin, newSkin);
  showPicture(confirmWindowCurrentSkin, renderer ? renderer->mainTexture() : nullptr);
  // From here paintPixel ignores strokes until the window is closed, so the picture being
  // confirmed stays as shown.
  setActive(confirmWindow, true);
  // Marked before the choice: a cancel keeps the mark.
  if (auto* stats = item->get<itemstats>(); stats && !endsWith(stats->description, kModified))
    stats->description += std::string("\n") + kModified;
}

// Needs an earlier ApplyNewSkin: the slot starts at 0, and then nothing happens and nothing is
// charged.
void SkinCreator::AcceptConfirmWindow() {
  if (skinPointer != 2 && skinPointer != 3) return;
  // Looked up again, since the slot may have been emptied while the confirmation was open.
  rd::Entity* item = inventory::inv[static_cast<size_t>(skinPointer)].get();
  if (!item) return;
  // The picture is changed before the refresh calls below, so they work from an item that already
  // has it.
  if (auto* renderer = item->get<rd::SpriteRenderer>()) renderer->setMainTexture(newSkin);
  if (skinPointer == 2) {
    if (inventory::weaponequipped) general_functions::ChangeWeapon(true);
    if (inventory::weapon_bowequipped) general_functions::ShowWeaponOnBow();
  } else {
    general_functions::ChangeShield(true);
  }
  general_functions::updateEQ();
  // Taken only now, past the early returns, and before autoSave, so the save runs with the fee
  // already paid.
  data::gold -= kFee;
  engine().destroy(&entity());
  general_functions::ShowMessage("What has been done, cannot be undone. I hope You're happy with Your 'new' item.");
  general_functions::autoSave();
}

// ---------------------------------------------------------------- hero editor

void SkinCreatorCharacter::start() {
  // Gold is the only condition here; nothing has to be equipped.
  if (data::gold >= kFee) {
    startDrawing();
    ShowHelp();
  } else {
    refuse("You need 1000g to do this.");
  }
  // Two separate textures, so painting the second frame later leaves the first as it was.
  newSprite1 = blankDrawing();
  newSprite2 = blankDrawing();
  drawingFirstSprite = true;
  showPreview();
  if (frameLabel) frameLabel->text = "Painting frame 1 of 2";
}

void SkinCreatorCharacter::ShowHelp() { showMessageSized(kHeroHelp, 15); }

void SkinCreatorCharacter::CreateSpriteOne() {
  // From this line drawing() returns the second frame, so strokes land there and the showPreview
  // below switches the preview over.
  drawingFirstSprite = false;
  general_functions::ShowMessage(
      "Please now create the second sprite for Your character.\n(it can be the same as first sprite)");
  setActive(sprite1btn, false);
  setActive(sprite2btn, true);
  CreateSkin(*newSprite1);
  // Frame 2 starts as a copy of frame 1, which the grid still shows.
  for (int x = 0; x < kSide; ++x)
    for (int y = 0; y < kSide; ++y) newSprite2->setPixel(x, y, newSprite1->getPixel(x, y));
  // Uploads the copied pixels before the preview turns to this frame.
  newSprite2->apply();
  showPreview();
  if (frameLabel) frameLabel->text = "Painting frame 2 of 2";
}

void SkinCreatorCharacter::CreateSpriteTwo() {
  CreateSkin(*newSprite2);
  // The frames worn now are fetched only for the comparison; nothing is replaced until
  // AcceptConfirmWindow.
  auto [current1, current2] = heroWalkingFrames();
  showPicture(confirmWindowCurrentSkin1, current1);
  showPicture(confirmWindowCurrentSkin2, current2);
  showPicture(confirmWindowNewSkin1, newSprite1);
  showPicture(confirmWindowNewSkin2, newSprite2);
  setActive(confirmWindow, true);
}

void SkinCreatorCharacter::AcceptConfirmWindow() {
  // The flag and the frames are both set before SavePlayerSkinData, so it runs with the new state
  // in place. RestoreDefault keeps the same order with the flag true.
  data::defaultSkin = false;
  setHeroWalkingFrames(newSprite1, newSprite2);
  general_functions::SavePlayerSkinData();
  // Reads the walking sprites, so it has to follow setHeroWalkingFrames.
  showHeroFirstFrame();
  data::gold -= kFee;
  engine().destroy(&entity());
  general_functions::ShowMessage("Enjoy Your new whatever this fancy thing is called!");
  general_functions::autoSave();
}

// Takes effect at once, with no confirmation and no fee, and closes the editor; any drawing in
// progress is dropped.
void SkinCreatorCharacter::RestoreDefault() {
  auto& assets = engine().assets;
  setHeroWalkingFrames(assets.texture("qelmSprites/Characters/player1"),
                       assets.texture("qelmSprites/Characters/player2"));
  data::defaultSkin = true;
  general_functions::ShowMessage("Classic!");
  engine().destroy(&entity());
  general_functions::SavePlayerSkinData();
  showHeroFirstFrame();
}

void showHeroFirstFrame() {
  animatewalking* walking = animatewalking::hero();
  // Without a walking animation or any frames the hero's sprite stays as it is; front() on an
  // empty list would be undefined.
  if (!walking || walking->sprites().empty()) return;
  // The search starts at the player's children, and the first child that yields a renderer wins.
  // If none does, the last assignment leaves renderer null and nothing is shown.
  rd::Entity* player = rd::engine().findWithTag("Player");
  rd::SpriteRenderer* renderer = nullptr;
  if (player)
    for (rd::Entity* child : player->children())
      if ((renderer = child->getInChildren<rd::SpriteRenderer>(true))) break;
  if (renderer) showSprite(*renderer, walking->sprites().front());
}

// newSkin and skinPointer are not registered: start and ApplyNewSkin fill them while the window is
// open.
RD_COMPONENT(SkinCreator, "SkinCreator") {
  d.field("currentColor", &SkinCreator::currentColor)
      .field("colorGrid", &SkinCreator::colorGrid)
      .field("currentColorPanel", &SkinCreator::currentColorPanel)
      .field("confirmWindow", &SkinCreator::confirmWindow)
      .field("grid", &SkinCreator::grid)
      .field("preview", &SkinCreator::preview)
      .field("confirmWindowNewSkin", &SkinCreator::confirmWindowNewSkin)
      .field("confirmWindowCurrentSkin", &SkinCreator::confirmWindowCurrentSkin)
      .field("applyShieldButton", &SkinCreator::applyShieldButton)
      .field("applyWeaponButton", &SkinCreator::applyWeaponButton)
      .op("ShowHelp", &SkinCreator::ShowHelp)
      .op("ShowColorGrid", &SkinCreator::ShowColorGrid)
      .op("ApplyNewSkin", &SkinCreator::ApplyNewSkin)
      .op("CloseConfirmWindow", &SkinCreator::CloseConfirmWindow)
      .op("AcceptConfirmWindow", &SkinCreator::AcceptConfirmWindow)
      .op("CloseWindow", &SkinCreator::CloseWindow);
}

// The two drawings and the flag for the current frame are left out, as start sets them anew.
RD_COMPONENT(SkinCreatorCharacter, "SkinCreatorCharacter") {
  d.field("currentColor", &SkinCreatorCharacter::currentColor)
      .field("colorGrid", &SkinCreatorCharacter::colorGrid)
      .field("currentColorPanel", &SkinCreatorCharacter::currentColorPanel)
      .field("confirmWindow", &SkinCreatorCharacter::confirmWindow)
      .field("grid", &SkinCreatorCharacter::grid)
      .field("preview", &SkinCreatorCharacter::preview)
      .field("frameLabel", &SkinCreatorCharacter::frameLabel)
      .field("confirmWindowNewSkin1", &SkinCreatorCharacter::confirmWindowNewSkin1)
      .field("confirmWindowNewSkin2", &SkinCreatorCharacter::confirmWindowNewSkin2)
      .field("confirmWindowCurrentSkin1", &SkinCreatorCharacter::confirmWindowCurrentSkin1)
      .field("confirmWindowCurrentSkin2", &SkinCreatorCharacter::confirmWindowCurrentSkin2)
      .field("sprite1btn", &SkinCreatorCharacter::sprite1btn)
      .field("sprite2btn", &SkinCreatorCharacter::sprite2btn)
      .op("ShowHelp", &SkinCreatorCharacter::ShowHelp)
      .op("ShowColorGrid", &SkinCreatorCharacter::ShowColorGrid)
      .op("CreateSpriteOne", &SkinCreatorCharacter::CreateSpriteOne)
      .op("CreateSpriteTwo", &SkinCreatorCharacter::CreateSpriteTwo)
      .op("CloseConfirmWindow", &SkinCreatorCharacter::CloseConfirmWindow)
      .op("AcceptConfirmWindow", &SkinCreatorCharacter::AcceptConfirmWindow)
      .op("RestoreDefault", &SkinCreatorCharacter::RestoreDefault)
      .op("CloseWindow", &SkinCreatorCharacter::CloseWindow);
}
