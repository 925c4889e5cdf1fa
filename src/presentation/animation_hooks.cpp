// Plug point: the walking animation fills this in when it lands.
#include "presentation/animation_hooks.h"

void rebuildHeroWalkingSprites() {}
