// runedeep-save: reads, writes and checks Runedeep save files.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "persistence/records/codec.h"
#include "persistence/records/json.h"
#include "persistence/records/save_files.h"
#include "platform/safe_file.h"

namespace {

// The file names listed here are plain text; the commands themselves recognise names through
// save_file_named, so the two must be kept in step.
const char* kUsage =
    "usage:\n"
    "  runedeep-save dump FILE             print the save file as one JSON object; for a file that\n"
    "                                      decodes but that the game would refuse, print it all the\n"
    "                                      same, say why on standard error and exit 1\n"
    "  runedeep-save load FILE             as the game loads it: a file of a save folder from the newest\n"
    "                                      set whose files are whole (a fallback is reported on\n"
    "                                      standard error)\n"
    "  runedeep-save write JSON-FILE OUT   write the save file that the JSON describes; a file of a save\n"
    "                                      folder (save.kvf, bpsave.kvf, deposave.kvf, pskinsave.kvf) as\n"
    "                                      the game saves it, into its set with the previous set kept;\n"
    "                                      any other file safely, the old OUT kept as OUT.bak\n"
    "  runedeep-save check FILE            validate; exit 1 with the reason when FILE is not a valid save\n"
    "options:\n"
    "  --library NAME                      (write) library identity string of the record classes\n"
    "JSON form: {\"class\": root class name, every member under its own name}; nested records are\n"
    "objects, lists arrays, a texture grid an array of columns x of rows y of [r, g, b, a] or null.\n";

// Exit code 2 marks a bad command line, and 1 an operation that failed. Asking for help is
// neither: it prints to standard output and returns 0.
int usage() {
  std::cerr << kUsage;
  return 2;
}

// The JSON text is built whole before it is sent, so an exception from the conversion leaves
// standard output without half a record.
int print_json(const rd::records::AnyRecord& r) {
  try {
    // Invalid UTF-8 (only in a refused file) is shown replaced, not fatal.
    std::cout << rd::records::to_json(r).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
  } catch (const std::exception& e) {
    std::cerr << "runedeep-save: cannot print the record: " << e.what() << "\n";
    return 1;
  }
  // A write error the stream has noticed also counts as failure.
  return std::cout.good() ? 0 : 1;
}

rd::Result<rd::records::AnyRecord> read_strict(const std::string& file) {
  auto bytes = rd::read_file(file);
  // The read error is passed on as it stands; only a decode error gets the file name put in front.
  if (!bytes) return rd::Error{bytes.error()};
  auto r = rd::records::decode(*bytes);
  if (!r) return rd::Error{file + ": " + r.error()};
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args;
  std::string library = rd::records::kGameLibrary;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Options may stand anywhere and do not count as arguments: "write --library X a.json out"
    // leaves three, the command and two paths. The word after --library is taken as its value,
    // whatever it looks like.
    if (a == "--library") {
      if (i + 1 >= argc) return usage();
      library = argv[++i];
    } else if (a == "-h" || a == "--help") {
      std::cout << kUsage;
      return 0;
    } else {
      args.push_back(std::move(a));
    }
  }
  if (args.empty()) return usage();
  const std::string& cmd = args[0];

  // Command and argument count are tested together, so a known command with the wrong count falls
  // through to the usage text at the end.
  if (cmd == "dump" && args.size() == 2) {
    // A file the game would refuse is still shown, so that it can be repaired.
    auto bytes = rd::read_file(args[1]);
    if (!bytes) {
      std::cerr << "runedeep-save: " << bytes.error() << "\n";
      return 1;
    }
    // Two outcomes differ here: an error means there is no record to show, while a refusal comes
    // with a record that can still be printed.
    auto r = rd::records::inspect(*bytes);
    if (!r) {
      std::cerr << "runedeep-save: " << args[1] << ": " << r.error() << "\n";
      return 1;
    }
    // Printed before the refusal is reported, so the JSON reaches standard output even though the
    // exit code is then 1.
    const int printed = print_json(r->record);
    if (!r->refusal.empty()) {
      std::cerr << "runedeep-save: " << args[1] << ": the game would refuse this file: " << r->refusal << "\n";
      return 1;
    }
    return printed;
  }
  if (cmd == "check" && args.size() == 2) {
    // Judges this one file alone, even under a save folder name; unlike load, it never turns to
    // another set.
    auto r = read_strict(args[1]);
    if (!r) {
      std::cerr << "runedeep-save: " << r.error() << "\n";
      return 1;
    }
    std::cout << "ok: " << args[1] << " holds a valid " << rd::records::class_name(*r) << " record\n";
    return 0;
  }
  if (cmd == "load" && args.size() == 2) {
    const std::filesystem::path file = args[1];
    // Only the last part of the path picks the kind, not the contents; the rest of the path names
    // the folder whose sets are searched.
    const auto kind = rd::records::save_file_named(file.filename().string());
    // Any other name has no set to fall back on, so the file itself must decode.
    if (!kind) {
      auto r = read_strict(args[1]);
      if (!r) {
        std::cerr << "runedeep-save: " << r.error() << "\n";
        return 1;
      }
      return print_json(*r);
    }
    // As the game loads it: from the newest whole set of the folder.
    auto r = rd::records::load_set(file.parent_path(), {*kind}, {*kind});
    if (!r) {
      std::cerr << "runedeep-save: " << r.error() << "\n";
      return 1;
    }
    // A fallback is still a success: the warning goes to standard error, leaving standard output
    // as pure JSON, and the exit code comes from the printing.
    if (r->from_backup)
      std::cerr << "runedeep-save: warning: " << r->why << "; loaded backup set " << r->generation << "\n";
    const auto& s = r->records;
    // Only this kind was asked of the set, so only its own member is dereferenced.
    switch (*kind) {
      case rd::records::SaveFile::Stats:
        return print_json(*s.stats);
      case rd::records::SaveFile::Backpack:
        return print_json(*s.backpack);
      case rd::records::SaveFile::Depot:
        return print_json(*s.depot);
      case rd::records::SaveFile::Skin:
        return print_json(*s.skin);
    }
    return 1;
  }
  if (cmd == "write" && args.size() == 3) {
    std::ifstream in(args[1], std::ios::binary);
    if (!in) {
      std::cerr << "runedeep-save: cannot open " << args[1] << "\n";
      return 1;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    // The text must become a full record before the output path is touched, so bad JSON leaves an
    // existing OUT as it was.
    auto rec = rd::records::from_json_text(ss.str());
    if (!rec) {
      std::cerr << "runedeep-save: " << args[1] << ": " << rec.error() << "\n";
      return 1;
    }
    rd::records::EncodeOptions o;
    o.library = library;
    const std::filesystem::path out = args[2];
    const auto kind = rd::records::save_file_named(out.filename().string());
    rd::Result<void> w;
    // The name decides how the file is written. A save folder name must also match the class of
    // the record, or nothing is written.
    if (kind) {
      // A file of a save folder joins its set, as the game's own saves do.
      if (*kind != rd::records::file_of(*rec)) {
        std::cerr << "runedeep-save: " << out.filename().string() << " holds " << rd::records::record_class(*kind)
                  << " records, not " << rd::records::class_name(*rec) << "\n";
        return 1;
      }
      w = rd::records::save_set(out.parent_path(), rd::records::set_of(*rec), o);
    } else {
      // Encoded in memory first, so a record that cannot be encoded never reaches the file.
      auto bytes = rd::records::encode(*rec, o);
      if (!bytes) {
        std::cerr << "runedeep-save: " << bytes.error() << "\n";
        return 1;
      }
      rd::AtomicWriteOptions wo;
      // The old OUT counts as good only if it passes the same decoding that check uses.
      wo.is_good = [](std::span<const std::uint8_t> old) { return rd::records::decode(old).ok(); };
      w = rd::write_file_atomic(out, *bytes, wo);
    }
    // Both ways of writing leave their result in w, so this one test covers them.
    if (!w) {
      std::cerr << "runedeep-save: " << w.error() << "\n";
      return 1;
    }
    return 0;
  }
  // Reached by an unknown command or a wrong number of arguments, such as "dump" without a file.
  return usage();
}
