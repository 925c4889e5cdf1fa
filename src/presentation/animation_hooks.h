#pragma once
// The hero's two walking frames, kept by the walking animation on the hero's child.
#include <memory>
#include <utility>

#include "platform/texture.h"

// Rebuilds the walking sprites from the hero's skin pictures.
void rebuildHeroWalkingSprites();
// The frames the hero walks with now (the built-in pictures until a skin is painted).
std::pair<std::shared_ptr<rd::Texture>, std::shared_ptr<rd::Texture>> heroWalkingFrames();
// Makes two pictures the hero's walking frames and shows the first.
void setHeroWalkingFrames(std::shared_ptr<rd::Texture> first, std::shared_ptr<rd::Texture> second);
