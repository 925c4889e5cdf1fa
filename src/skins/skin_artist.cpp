#include "skins/skin_artist.h"

#include "platform/component_registry.h"
#include "platform/engine.h"

void skinArtist::open(const char* editor) {
  // The editor checks the fee and what is worn as it opens.
  engine().instantiate(editor, rd::Vec3(0, 0, 0));
  engine().destroy(&entity());
}

void skinArtist::CloseWindow() { engine().destroy(&entity()); }

RD_COMPONENT(skinArtist, "skinArtist") {
  d.op("OpenItemEditor", &skinArtist::OpenItemEditor)
      .op("OpenHeroEditor", &skinArtist::OpenHeroEditor)
      .op("CloseWindow", &skinArtist::CloseWindow);
}
