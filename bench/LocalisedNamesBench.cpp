// Building the localised-name map of a realistic Excel bundle against reading the same files:
// some 600 string files (German and their British twins) of about 35 KB, in the text form (UTF-8
// and UTF-16), XML and binary, at several depths of the bundle, with another language's folders
// beside them that the walk must pass by.
#include <benchmark/benchmark.h>
#include <plist/plist.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "desktop/FileLocalizations.h"
#include "engine/ExcelNames.h"
#include "tables/Shortcuts.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using Pairs = std::vector<std::pair<std::string, std::string>>;

constexpr int filesPerLanguage = 300;
constexpr int pairsPerFile = 420;

std::string quotedPairs(const Pairs& pairs) {
  std::string text = "/* Microsoft Office */\n";
  for (const auto& [key, value] : pairs) {
    text += "\"" + key + "\" = \"" + value + "\";\n";
  }
  return text;
}

std::string utf16Little(const std::string& ascii) {
  std::string out = "\xFF\xFE";
  for (char c : ascii) {
    out.push_back(c);
    out.push_back('\0');
  }
  return out;
}

std::string plistBytes(const Pairs& pairs, bool xml) {
  plist_t dictionary = plist_new_dict();
  for (const auto& [key, value] : pairs) {
    plist_dict_set_item(dictionary, key.c_str(), plist_new_string(value.c_str()));
  }
  char* bytes = nullptr;
  std::uint32_t length = 0;
  if (xml) {
    plist_to_xml(dictionary, &bytes, &length);
  } else {
    plist_to_bin(dictionary, &bytes, &length);
  }
  std::string out(bytes, length);
  std::free(bytes);
  plist_free(dictionary);
  return out;
}

std::string bytesIn(int form, const Pairs& pairs) {
  switch (form % 4) {
    case 0:
      return quotedPairs(pairs);
    case 1:
      return utf16Little(quotedPairs(pairs));
    case 2:
      return plistBytes(pairs, true);
    default:
      return plistBytes(pairs, false);
  }
}

// The texts of one file: mostly texts no table knows, every tenth a table name.
Pairs pairsOf(int file, bool german, const std::vector<std::string>& names) {
  Pairs pairs;
  for (int i = 0; i < pairsPerFile; ++i) {
    const std::string key = "ids" + std::to_string(file) + "_" + std::to_string(i);
    std::string value;
    if (i % 10 == 0) {
      const std::string& name = names[static_cast<std::size_t>(file * 41 + i) % names.size()];
      value = german ? "&" + name + " (de)" : name;
    } else {
      value = (german ? "Beschreibung des Befehls " : "Description of the command ") +
              std::to_string(i) + " in group " + std::to_string(file % 17) + "...";
    }
    pairs.emplace_back(key, value);
  }
  return pairs;
}

struct Bundle {
  Bundle() {
    std::string name = (fs::temp_directory_path() / "velmora-bench-XXXXXX").string();
    if (mkdtemp(name.data()) == nullptr) {
      std::abort();
    }
    root = fs::path(name) / "Microsoft Excel.app";
    const std::vector<std::string> names(namesInTables().begin(), namesInTables().end());
    for (int file = 0; file < filesPerLanguage; ++file) {
      const fs::path folder = root / "Contents" / ("Part" + std::to_string(file % 12)) /
                              (file % 3 == 0 ? "Resources/Deep" : "Resources");
      const std::string fileName = "File" + std::to_string(file) + ".strings";
      for (const char* language : {"de", "en_GB", "fr"}) {
        const bool german = std::string_view(language) == "de";
        const std::string bytes = bytesIn(file, pairsOf(file, german, names));
        fs::create_directories(folder / (std::string(language) + ".lproj"));
        std::ofstream(folder / (std::string(language) + ".lproj") / fileName, std::ios::binary)
            << bytes;
        if (std::string_view(language) != "fr") {
          bytesRead += static_cast<std::int64_t>(bytes.size());
          files.push_back(folder / (std::string(language) + ".lproj") / fileName);
        }
      }
    }
  }
  ~Bundle() {
    std::error_code ignored;
    fs::remove_all(root.parent_path(), ignored);
  }

  fs::path root;
  std::vector<fs::path> files;  // the German files and their twins: what the map reads
  std::int64_t bytesRead = 0;
};

Bundle& bundle() {
  static Bundle made;
  return made;
}

std::size_t readWhole(const fs::path& file) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> stream(std::fopen(file.c_str(), "rb"),
                                                         &std::fclose);
  static std::vector<char> buffer(1 << 20);
  std::size_t total = 0;
  while (const std::size_t read = std::fread(buffer.data(), 1, buffer.size(), stream.get())) {
    total += read;
  }
  return total;
}

void BuildNameMap(benchmark::State& state) {
  Bundle& b = bundle();
  desktop::FileLocalizations localizations;
  std::size_t entries = 0;
  for (auto _ : state) {
    const auto map = ExcelNames::names({"de"}, b.root, namesInTables(), "Excel", localizations);
    entries = map.size();
    benchmark::DoNotOptimize(entries);
  }
  state.SetBytesProcessed(state.iterations() * b.bytesRead);
  state.counters["files"] = static_cast<double>(b.files.size());
  state.counters["megabytes"] = static_cast<double>(b.bytesRead) / 1e6;
  state.counters["entries"] = static_cast<double>(entries);
}
BENCHMARK(BuildNameMap)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same files read whole, as plain bytes.
void ReadFilesPlainly(benchmark::State& state) {
  Bundle& b = bundle();
  for (auto _ : state) {
    std::size_t total = 0;
    for (const fs::path& file : b.files) {
      total += readWhole(file);
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetBytesProcessed(state.iterations() * b.bytesRead);
}
BENCHMARK(ReadFilesPlainly)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same files read as string tables, as the map reads them (one table reused from file to
// file), without pairing them; the argument picks one form (0 text UTF-8, 1 text UTF-16, 2 XML,
// 3 binary) or, as 4, all of them.
void ReadStringTables(benchmark::State& state) {
  Bundle& b = bundle();
  desktop::FileLocalizations localizations;
  FlatStringTable table;
  const auto form = static_cast<std::size_t>(state.range(0));
  std::int64_t bytes = 0;
  for (auto _ : state) {
    std::size_t total = 0;
    bytes = 0;
    for (std::size_t i = 0; i < b.files.size(); ++i) {
      if (form < 4 && (i / 2) % 4 != form) {  // the files go German, British, by file number
        continue;
      }
      localizations.readStrings(b.files[i], table);
      total += table.size();
      bytes += static_cast<std::int64_t>(table.bytes().size());
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(ReadStringTables)->Unit(benchmark::kMillisecond)->MinTime(1.0)->DenseRange(0, 4);

}  // namespace
}  // namespace velmora

BENCHMARK_MAIN();
