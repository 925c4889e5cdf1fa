#pragma once
// The two 16 x 16 skin editors, each for a fee of 1000 gold: the item editor
// repaints the worn weapon's or shield's picture, the hero editor his two
// walking frames. A colour is picked from the palette grid, cells of the
// drawing grid are painted, and a confirmation window shows the current and
// the new picture side by side before the change is made and paid for.
#include <memory>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/texture.h"
#include "skins/pixel_grid.h"

namespace rd {
class Entity;
class Text;
}  // namespace rd

// What both editors share: the colour, the colour grid, the drawing grid and
// the confirmation window.
class skinEditor : public rd::Component, public PixelPainter {
 public:
  static constexpr int kFee = 1000;
  static constexpr int kSide = 16;
  static constexpr int kCellStep = 20;  // layout units between drawing cells

  rd::Color currentColor{1, 1, 1, 1};
  rd::Entity* colorGrid = nullptr;
  rd::Entity* currentColorPanel = nullptr;
  rd::Entity* confirmWindow = nullptr;
  rd::Entity* grid = nullptr;
  // Shows the drawing at the size it will be worn, as it is painted.
  rd::Entity* preview = nullptr;

  void ShowColorGrid();
  void CloseConfirmWindow();
  // Closing without accepting costs nothing.
  void CloseWindow();
  // Paints a drawing cell and its pixel of the drawing with the current colour.
  void SetPixelColor(rd::Entity* pixelImage);
  void paintPixel(int x, int y) override;
  // Makes a colour the drawing colour: the indicator shows it, the colour grid closes.
  void useColor(rd::Color c);

  // The pixel a drawing cell stands for: its local position, truncated,
  // divided by the cell step (whole numbers).
  static glm::ivec2 pixelOf(const rd::Entity& cell);
  // A new drawing: 16 x 16, every pixel transparent.
  static std::shared_ptr<rd::Texture> blankDrawing();
  // Point filtering, clamped edges, the pixel changes uploaded.
  static void CreateSkin(rd::Texture& t);

  // The drawing the grid paints now.
  virtual std::shared_ptr<rd::Texture> drawing() = 0;

 protected:
  void startDrawing();
  void showPreview();
  // Removes the window and tells the player why.
  void refuse(const char* message);
};

class SkinCreator : public skinEditor {
 public:
  rd::Entity* confirmWindowNewSkin = nullptr;
  rd::Entity* confirmWindowCurrentSkin = nullptr;
  rd::Entity* applyShieldButton = nullptr;
  rd::Entity* applyWeaponButton = nullptr;

  void start() override;
  void ShowHelp();
  // skin: the equipment slot, 2 the weapon, 3 the shield.
  void ApplyNewSkin(int skin);
  void AcceptConfirmWindow();

  std::shared_ptr<rd::Texture> drawing() override { return newSkin; }
  int slotBeingRepainted() const { return skinPointer; }

  std::shared_ptr<rd::Texture> newSkin;

 private:
  int skinPointer = 0;
};

class SkinCreatorCharacter : public skinEditor {
 public:
  rd::Entity* confirmWindowNewSkin1 = nullptr;
  rd::Entity* confirmWindowNewSkin2 = nullptr;
  rd::Entity* confirmWindowCurrentSkin1 = nullptr;
  rd::Entity* confirmWindowCurrentSkin2 = nullptr;
  rd::Entity* sprite1btn = nullptr;
  rd::Entity* sprite2btn = nullptr;
  rd::Text* frameLabel = nullptr;  // which frame is being painted

  void start() override;
  void ShowHelp();
  void CreateSpriteOne();
  void CreateSpriteTwo();
  void AcceptConfirmWindow();
  void RestoreDefault();

  std::shared_ptr<rd::Texture> drawing() override { return drawingFirstSprite ? newSprite1 : newSprite2; }
  bool drawingFirst() const { return drawingFirstSprite; }
  const std::shared_ptr<rd::Texture>& frame(int i) const { return i == 0 ? newSprite1 : newSprite2; }

 private:
  bool drawingFirstSprite = true;
  std::shared_ptr<rd::Texture> newSprite1, newSprite2;
};

// Shows frame 1 of the hero's walking frames on his sprite at once, standing still too.
void showHeroFirstFrame();
