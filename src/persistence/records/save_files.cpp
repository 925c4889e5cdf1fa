#include "persistence/records/save_files.h"

#include "platform/safe_file.h"

namespace rd::records {

const char* file_name(SaveFile f) {
  switch (f) {
    case SaveFile::Stats:
      return "save.kvf";
    case SaveFile::Backpack:
      return "bpsave.kvf";
    case SaveFile::Depot:
      return "deposave.kvf";
    case SaveFile::Skin:
      return "pskinsave.kvf";
  }
  return "save.kvf";
}

std::filesystem::path save_path(const std::filesystem::path& data_dir, SaveFile f) {
  return data_dir / "Saves" / file_name(f);
}

template <class T>
Result<void> save_record(const std::filesystem::path& file, const T& record) {
  auto bytes = encode(record);
  if (!bytes) return Error{"cannot save " + file.string() + ": " + bytes.error()};
  AtomicWriteOptions o;
  o.is_good = [](std::span<const std::uint8_t> old) { return decode<T>(old).ok(); };
  return write_file_atomic(file, *bytes, o);
}
template Result<void> save_record(const std::filesystem::path&, const saveload&);
template Result<void> save_record(const std::filesystem::path&, const SaveLoadItems&);
template Result<void> save_record(const std::filesystem::path&, const SaveLoadItemsDepo&);
template Result<void> save_record(const std::filesystem::path&, const SaveLoadPlayerSkin&);
template <>
Result<void> save_record(const std::filesystem::path& file, const AnyRecord& record) {
  return std::visit([&](const auto& r) { return save_record(file, r); }, record);
}

template <class T>
Result<Loaded<T>> load_record(const std::filesystem::path& file) {
  std::optional<T> out;
  auto r = read_with_fallback(file, [&](std::span<const std::uint8_t> bytes) -> Result<void> {
    Result<T> d = [&] {
      if constexpr (std::is_same_v<T, AnyRecord>)
        return decode(bytes);
      else
        return decode<T>(bytes);
    }();
    if (!d) return Error{d.error()};
    out = std::move(d).value();
    return {};
  });
  if (!r) return Error{r.error()};
  return Loaded<T>{std::move(*out), r->from_backup, r->main_error};
}
template Result<Loaded<saveload>> load_record(const std::filesystem::path&);
template Result<Loaded<SaveLoadItems>> load_record(const std::filesystem::path&);
template Result<Loaded<SaveLoadItemsDepo>> load_record(const std::filesystem::path&);
template Result<Loaded<SaveLoadPlayerSkin>> load_record(const std::filesystem::path&);
template Result<Loaded<AnyRecord>> load_record(const std::filesystem::path&);

Result<Loaded<AnyRecord>> load_any(const std::filesystem::path& file) { return load_record<AnyRecord>(file); }

Result<void> remove_save(const std::filesystem::path& file) { return remove_with_backup(file); }

}  // namespace rd::records
