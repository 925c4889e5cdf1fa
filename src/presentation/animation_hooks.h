#pragma once
// The hero's two walking frames, kept by the walking animation on the hero's
// child (frames1); the save files and the skin editors reach them here.
#include <memory>
#include <utility>

#include "platform/texture.h"

// Rebuilds the walking sprites from the hero's skin pictures.
void rebuildHeroWalkingSprites();
// The frames the hero walks with now; the built-in pictures when there is no hero.
std::pair<std::shared_ptr<rd::Texture>, std::shared_ptr<rd::Texture>> heroWalkingFrames();
// Makes two pictures the hero's walking frames and rebuilds his sprites.
void setHeroWalkingFrames(std::shared_ptr<rd::Texture> first, std::shared_ptr<rd::Texture> second);
