#pragma once
// Content by asset name: textures (content/textures/NAME.png), texture folders
// (every PNG directly in content/textures/NAME/), templates
// (content/templates/NAME.json), scenes (content/scenes/NAME.json), sound
// effects (content/sounds/NAME.wav) and tunes (content/music/NAME.wav).
// Names match exactly first, then without regard to case.
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/texture.h"

namespace rd {

class Assets {
 public:
  explicit Assets(std::string contentRoot = {});
  // Where content is found: the build's content folder, or next to the executable.
  static std::string defaultContentRoot();

  const std::string& root() const { return root_; }

  // Shared, cached; callers that write pixels clone first. Null (and a log line) if missing.
  std::shared_ptr<Texture> texture(const std::string& name);
  bool hasTexture(const std::string& name) const;
  // Sorted by file name; each texture's name is its file stem.
  std::vector<std::shared_ptr<Texture>> textureFolder(const std::string& name);

  // Parsed documents, cached. Null (with the reason in error) if missing or malformed.
  const nlohmann::json* templateDocument(const std::string& name, std::string* error = nullptr);
  const nlohmann::json* sceneDocument(const std::string& name, std::string* error = nullptr);
  std::string templatePath(const std::string& name) const;
  std::string scenePath(const std::string& name) const;

  // Files of sounds and tunes; empty if there is none of that name.
  std::string soundPath(const std::string& name) const { return resolve(soundFiles_, name); }
  std::string musicPath(const std::string& name) const { return resolve(musicFiles_, name); }
  std::vector<std::string> allSoundNames() const;
  std::vector<std::string> allMusicNames() const;

  std::vector<std::string> allTemplateNames() const;
  std::vector<std::string> allSceneNames() const;
  std::vector<std::string> allTextureNames() const;

  std::string fontPath() const;

 private:
  void index();
  std::string resolve(const std::map<std::string, std::string>& exact, const std::string& name) const;
  const nlohmann::json* document(std::map<std::string, nlohmann::json>& cache,
                                 const std::map<std::string, std::string>& files, const std::string& name,
                                 const char* kind, std::string* error);

  std::string root_;
  std::map<std::string, std::string> textureFiles_, templateFiles_, sceneFiles_, folderDirs_;
  std::map<std::string, std::string> soundFiles_, musicFiles_;
  std::map<std::string, std::shared_ptr<Texture>> textures_;
  std::map<std::string, std::vector<std::shared_ptr<Texture>>> folders_;
  std::map<std::string, nlohmann::json> templates_, scenes_;
};

}  // namespace rd
