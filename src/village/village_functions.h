#pragma once
// What the village's traders and characters share: the free-cell rule, storing
// a bought item, the purchase notices, the prompts over the keepers' heads and
// the check that keeps one press from opening a second window or box.
#include <string>

#include "platform/math.h"

namespace rd {
class Component;
class Entity;
}  // namespace rd

namespace general_functions {

// Notice colours of the trades: yellow for a deal, red for a refusal.
inline constexpr rd::Color kDealYellow{1, 0.92f, 0.016f, 1};
inline constexpr rd::Color kRefusalRed{1, 0, 0, 1};

// A purchase notice on the screen (the canvas variant at 1.5).
void showDealNotice(const std::string& message, bool deal);

// The free-cell rule: with all 21 backpack cells taken, "Your inventory is
// full." and false (the purchase ends before anything is paid).
bool backpackHasRoom();

// Places a copy of `templateName` at `placedAt` with `kind` set (it generates
// itself from that kind unless `randomized` is set before its first frame),
// puts it into the lowest empty backpack cell and parks it out of view. Null
// when the backpack is full or the template is missing.
rd::Entity* storeBoughtItem(const std::string& templateName, const std::string& kind,
                            rd::Vec3 placedAt = rd::Vec3(1, 100, 0));

// Shows or hides the prompt of a keeper or character: the canvas of its
// entity's first child.
void showPrompt(rd::Component& owner, bool on);

// A dialogue box is open, or a window of the given template: a use press that
// meets a keeper then is the press that closes or reads it, not a new talk.
bool windowOrBoxOpen(const std::string& windowTemplate = "");

// The copy of a template that is open now ("blacksmith" -> "blacksmith(Clone)"), or null.
rd::Entity* openWindow(const std::string& windowTemplate);

// The depot, the statistics and the backpack, written as one set: an item
// moved between the chest and the backpack is never in both files, or in neither.
bool SaveDepotSet();

}  // namespace general_functions
