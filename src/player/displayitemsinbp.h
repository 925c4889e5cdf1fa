#pragma once
// The backpack screen ("bpui"): the 21 backpack slots and the four worn items,
// the hero's totals, money, potions, arrows and the running quest. A slot is
// selected by pointer (its picture) or by the arrow keys and WASD; the selected
// item is equipped or used (button or E), dropped (button or X), and the window
// leads to the floor map and the character screen. Escape closes it.
#include <memory>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/texture.h"

namespace rd {
class Entity;
class Image;
class Text;
}  // namespace rd
class itemstats;

class displayitemsinbp : public rd::Component {
 public:
  rd::Text* numberofpotions = nullptr;
  rd::Text* numberofarrows = nullptr;
  rd::Text* StrengthText = nullptr;
  rd::Text* EnduranceText = nullptr;
  rd::Text* AgilityText = nullptr;
  rd::Text* LuckText = nullptr;
  rd::Image* ItemImageArmor = nullptr;
  rd::Image* ItemImageHelmet = nullptr;
  rd::Image* ItemImageWeapon = nullptr;
  rd::Image* ItemImageShield = nullptr;
  std::vector<rd::Entity*> equipmentMarks;
  std::shared_ptr<rd::Texture> empty_item;
  rd::Image* selector = nullptr;
  // The 21 slot pictures, named like their entities.
  rd::Image *item0 = nullptr, *item1 = nullptr, *item2 = nullptr, *item3 = nullptr, *item4 = nullptr, *item5 = nullptr,
            *item6 = nullptr;
  rd::Image *item7 = nullptr, *item8 = nullptr, *item9 = nullptr, *item10 = nullptr, *item11 = nullptr,
            *item12 = nullptr, *item13 = nullptr;
  rd::Image *item14 = nullptr, *item15 = nullptr, *item16 = nullptr, *item17 = nullptr, *item18 = nullptr,
            *item19 = nullptr, *item20 = nullptr;
  rd::Text* itemdescriptor = nullptr;
  rd::Text* GoldText = nullptr;
  rd::Text* diamondText = nullptr;
  std::vector<rd::Image*> tabofitems;
  rd::Entity* questBox = nullptr;
  rd::Image* questItemPicture = nullptr;
  rd::Text* goalCompletion = nullptr;
  // The selected item against the one worn in its place, and the label of the
  // button that uses it ("Equip", "Eat", ...).
  rd::Text* evaluation = nullptr;
  rd::Text* useLabel = nullptr;
  // Where a worn item's mark sits on its slot picture.
  rd::Vec2 markOffset{30, 30};

  static inline int selectindex = 0;
  static inline int selectedItem = 0;

  void start() override;
  void update() override;

  void SetTexts();
  void UpdateEquipment();
  void redraw();
  void MarkEquippedItems();
  void highlightitem(int itemindex);
  void equipitem();
  void dropitem();
  void openMap();
  void openCharScreen();
  void closeWindow();

  // What the selected item would change against the worn one ("" for items
  // that are not worn); shown under its description.
  static std::string evaluationText(const itemstats& item);
  // The name of the use button for an item kind.
  static const char* useVerb(const std::string& kind);

 private:
  void describe();
  void moveSelection(int dx, int dy);
  // Another window (a message, the map) lies over this one: its keys are not ours.
  bool covered() const;
};
