/*
 * Finds content files below one root folder and loads textures and JSON documents when they are
 * first asked for. The constructor scans the folders once into maps from name to path, so files
 * added later are not seen. Lookups go through resolve(), and what was loaded stays in caches
 * owned by the object. Sounds and music are only listed by path here.
 */
#include "platform/assets.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

#include "platform/log.h"

namespace rd {

namespace fs = std::filesystem;

namespace {
std::string lower(std::string s) {
  // tolower() accepts no negative values other than EOF, and a plain char above 127 may be
  // negative; hence the cast.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

void collect(const fs::path& base, const std::string& ext, std::map<std::string, std::string>& out,
             std::map<std::string, std::string>* dirs = nullptr) {
  std::error_code ec;
  if (!fs::is_directory(base, ec)) return;
  for (auto it = fs::recursive_directory_iterator(base, ec); it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (ec) break;
    const fs::path& p = it->path();
    // The iterator's paths start with base: cut it off by name (relative() would
    // resolve every file's links, a tenth of the start-up).
    std::string rel = p.lexically_relative(base).generic_string();
    // Folders are dealt with before the extension is looked at, so a folder whose name ends in
    // .png is not taken for a file.
    if (it->is_directory(ec)) {
      if (dirs) (*dirs)[rel] = p.string();
      continue;
    }
    if (p.extension() != ext) continue;
    rel = rel.substr(0, rel.size() - ext.size());
    out[rel] = p.string();
  }
}
}  // namespace

// The environment variable wins and is not checked for existence. Next come the folders near the
// executable, the first existing one being taken, and last the path set at build time or "content"
// below the working directory.
std::string Assets::defaultContentRoot() {
  if (const char* env = SDL_getenv("RUNEDEEP_CONTENT")) return env;
  std::error_code ec;
  if (char* base = SDL_GetBasePath()) {
    std::string b = base;
    // SDL allocated this string, so SDL must free it; the copy above outlives it.
    SDL_free(base);
    for (const char* rel : {"content", "../content", "../share/runedeep/content"})
      if (fs::is_directory(fs::path(b) / rel, ec)) return (fs::path(b) / rel).lexically_normal().string();
  }
#ifdef RUNEDEEP_CONTENT_DIR
  return RUNEDEEP_CONTENT_DIR;
#else
  return "content";
#endif
}

Assets::Assets(std::string contentRoot) : root_(contentRoot.empty() ? defaultContentRoot() : std::move(contentRoot)) {
  index();
}

void Assets::index() {
  collect(fs::path(root_) / "textures", ".png", textureFiles_, &folderDirs_);
  collect(fs::path(root_) / "templates", ".json", templateFiles_);
  collect(fs::path(root_) / "scenes", ".json", sceneFiles_);
  collect(fs::path(root_) / "sounds", ".wav", soundFiles_);
  collect(fs::path(root_) / "music", ".wav", musicFiles_);
}

// An exact name costs one map lookup; any other walks the whole map. If several names differ only
// in case, the first in map order is taken. An empty result means there is none.
std::string Assets::resolve(const std::map<std::string, std::string>& files, const std::string& name) const {
  auto it = files.find(name);
  if (it != files.end()) return it->second;
  std::string l = lower(name);
  for (auto& [k, v] : files)
    if (lower(k) == l) return v;
  return {};
}

bool Assets::hasTexture(const std::string& name) const { return !resolve(textureFiles_, name).empty(); }

// The cache key is the name as asked for, not the path. Failures are not cached, so each further
// request tries again and logs again.
std::shared_ptr<Texture> Assets::texture(const std::string& name) {
  auto it = textures_.find(name);
  if (it != textures_.end()) return it->second;
  std::string path = resolve(textureFiles_, name);
  if (path.empty()) {
    logError("missing texture \"" + name + "\"");
    return nullptr;
  }
  std::string err;
  auto t = loadPng(path, &err);
  if (!t) {
    logError("cannot read texture " + path + ": " + err);
    return nullptr;
  }
  // Only the last part of the name is kept: "items/sword" gives "sword".
  t->name = fs::path(name).filename().string();
  textures_[name] = t;
  return t;
}

std::vector<std::shared_ptr<Texture>> Assets::textureFolder(const std::string& name) {
  auto it = folders_.find(name);
  if (it != folders_.end()) return it->second;
  std::string dir = resolve(folderDirs_, name);
  std::vector<std::shared_ptr<Texture>> out;
  if (dir.empty()) {
    logError("missing texture folder \"" + name + "\"");
    return out;
  }
  std::vector<std::string> names;
  // Built from the folder found and not from the name given, which may differ in case: asking for
  // "Hero/Walk" can still give the prefix "hero/walk/" that the keys below start with.
  std::string prefix = fs::path(dir).lexically_relative(fs::path(root_) / "textures").generic_string() + "/";
  // A further slash after the prefix means a deeper folder: "hero/walk/1" is taken,
  // "hero/walk/old/1" is not.
  for (auto& [k, v] : textureFiles_)
    if (k.rfind(prefix, 0) == 0 && k.find('/', prefix.size()) == std::string::npos) names.push_back(k);
  // The order is by characters, not by number: "10" comes before "2".
  std::sort(names.begin(), names.end());
  for (auto& n : names)
    if (auto t = texture(n)) out.push_back(t);
  folders_[name] = out;
  return out;
}

// Documents are cached by path, so different spellings of a name share one. The pointer returned
// stays good while the object lives, because a std::map does not move its elements and none are
// removed here.
const nlohmann::json* Assets::document(std::map<std::string, nlohmann::json>& cache,
                                       const std::map<std::string, std::string>& files, const std::string& name,
                                       const char* kind, std::string* error) {
  std::string path = resolve(files, name);
  if (path.empty()) {
    if (error) *error = std::string("no ") + kind + " named \"" + name + "\"";
    return nullptr;
  }
  auto it = cache.find(path);
  if (it != cache.end()) return &it->second;
  std::ifstream in(path);
  if (!in) {
    if (error) *error = "cannot open " + path;
    return nullptr;
  }
  nlohmann::json j;
  try {
    // The last argument allows comments in the JSON; the one before it makes malformed text throw,
    // which the handler below turns into an error message.
    j = nlohmann::json::parse(in, nullptr, true, true);
  } catch (const nlohmann::json::parse_error& e) {
    if (error) *error = path + ": " + e.what();
    return nullptr;
  }
  return &(cache[path] = std::move(j));
}

const nlohmann::json* Assets::templateDocument(const std::string& name, std::string* error) {
  return document(templates_, templateFiles_, name, "template", error);
}
const nlohmann::json* Assets::sceneDocument(const std::string& name, std::string* error) {
  return document(scenes_, sceneFiles_, name, "scene", error);
}
std::string Assets::templatePath(const std::string& name) const { return resolve(templateFiles_, name); }
std::string Assets::scenePath(const std::string& name) const { return resolve(sceneFiles_, name); }

std::vector<std::string> Assets::allSoundNames() const {
  std::vector<std::string> out;
  for (auto& [k, v] : soundFiles_) out.push_back(k);
  return out;
}
std::vector<std::string> Assets::allMusicNames() const {
  std::vector<std::string> out;
  for (auto& [k, v] : musicFiles_) out.push_back(k);
  return out;
}
std::vector<std::string> Assets::allTemplateNames() const {
  std::vector<std::string> out;
  for (auto& [k, v] : templateFiles_) out.push_back(k);
  return out;
}
std::vector<std::string> Assets::allSceneNames() const {
  std::vector<std::string> out;
  for (auto& [k, v] : sceneFiles_) out.push_back(k);
  return out;
}
std::vector<std::string> Assets::allTextureNames() const {
  std::vector<std::string> out;
  for (auto& [k, v] : textureFiles_) out.push_back(k);
  return out;
}

// Gives the first .ttf or .otf file met, and folder order is unspecified, so with several fonts
// the choice is open. A missing folder gives an empty path.
std::string Assets::fontPath() const {
  std::error_code ec;
  for (auto& e : fs::directory_iterator(fs::path(root_) / "fonts", ec)) {
    auto ext = e.path().extension().string();
    if (ext == ".ttf" || ext == ".otf") return e.path().string();
  }
  return {};
}

}  // namespace rd
