#pragma once
// Generated item pictures: palette recolouring and splicing two pictures of a kind.
#include <memory>
#include <string>

#include "platform/texture.h"

class itemstats;

namespace general_functions {
// A new baseSize x baseSize picture: baseTexture with every colour that is not an
// outline colour replaced by a palette colour (one draw per distinct colour).
std::shared_ptr<rd::Texture> rerolltexture(const rd::Texture& baseTexture, int baseSize);
// Splices a picture drawn from the kind's folder over a copy of baseTexture (the
// blade triangle when diagonal, the upper ten rows otherwise) and recolours it.
// baseTexture itself is never written.
std::shared_ptr<rd::Texture> rerolltextureWcombining(const rd::Texture& baseTexture, int baseSize,
                                                     bool diagonalTOrHorizontalF, const std::string& itemType);
}  // namespace general_functions

// Replaces the item's picture by a generated variant chosen by its kind.
void rerolltexture(itemstats& item);
