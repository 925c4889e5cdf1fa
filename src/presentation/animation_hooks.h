#pragma once
// Rebuilds the hero's walking frames from his skin pictures (the walking
// animation's CreateSprites on the hero's child).
void rebuildHeroWalkingSprites();
