#include "desktop/sim/ExampleBundle.h"

#include <plist/plist.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <vector>

namespace velmora::desktop {
namespace {

namespace fs = std::filesystem;

// The forms a string file of the example bundles is written in.
enum class Form { text, textWithBraces, utf16Little, utf16Big, xml, binary };

// One string file: where it lies below the bundle (the language folder goes between), its name
// and its form.
struct StringFile {
  // Rows name their file by this id, and it is part of every key written into the file.
  std::string id;
  // Relative to the bundle root, with the language's ".lproj" folder appended:
  // "Contents/Resources" gives "Contents/Resources/de.lproj/Ribbon.strings".
  fs::path folder;
  std::string name;
  Form form;
};

// One text of a string file in British English, German and Dutch; an empty translation is left
// out of that language's file, as Office leaves untranslated texts out.
struct Row {
  // The id of the StringFile this text goes into. A row is still counted in the indices and still
  // appears in exampleLocalisedNames whatever file it names.
  std::string file;
  std::string british;
  std::string german;
  std::string dutch;
};

// Function-local statics are built once, on the first call, and returned by reference. The row
// tables below work the same way.
const std::vector<StringFile>& stringFiles() {
  static const std::vector<StringFile> files{
      {"ribbon", "Contents/Resources", "Ribbon.strings", Form::text},
      {"menus", "Contents/Resources", "Menus.strings", Form::xml},
      {"dialogs", "Contents/SharedSupport/Dialogs", "Dialogs.strings", Form::utf16Little},
      {"controls", "Contents/Frameworks/mso99.framework/Versions/A/Resources", "Controls.strings",
       Form::binary},
      {"marks", "Contents/Resources/Extras/Deep/Er", "Marks.strings", Form::utf16Big},
      {"braces", "Contents/PlugIns/Charts.bundle/Contents/Resources", "Charts.strings",
       Form::textWithBraces},
  };
  return files;
}

// The two first tabs of every ribbon are Home and Insert.
const std::vector<Row>& sharedRows() {
  // The order fixes every key: these 23 rows take indices 0 to 22, so each application's own rows
  // start at index 23. The empty German "Paste" is left out of the German ribbon file and out of
  // the German names.
  static const std::vector<Row> rows{
      {"ribbon", "&Home", "&Start", "&Start"},
      {"ribbon", "&Insert", "Einf&ügen", "&Invoegen"},
      {"ribbon", "Draw", "Zeichnen", "Tekenen"},
      {"ribbon", "Review", "Überprüfen", "Controleren"},
      {"ribbon", "View", "Ansicht", "Beeld"},
      {"ribbon", "&Bold", "&Fett", "&Vet"},
      {"ribbon", "&Italic", "&Kursiv", "&Cursief"},
      {"ribbon", "Underline", "Unterstrichen", "Onderstrepen"},
      {"ribbon", "Cut", "Ausschneiden", "Knippen"},
      {"ribbon", "Copy", "Kopieren", "Kopiëren"},
      {"ribbon", "Paste", "", "Plakken"},
      {"ribbon", "Centre|Center", "Zentriert|Zentrieren", "Centreren|Midden"},
      {"ribbon", "Increase Font Size", "Schrift vergrößern", "Tekengrootte vergroten"},
      {"ribbon", "Decrease Font Size", "Schrift verkleinern", "Tekengrootte verkleinen"},
      {"ribbon", "Font:", "Schriftart:", "Lettertype:"},
      {"ribbon", "Font Size:", "Schriftgrad:", "Tekengrootte:"},
      {"ribbon", "Clear Formatting", "Formatierung löschen", "Opmaak wissen"},
      {"controls", "Customise Quick Access Toolbar", "Symbolleiste für den Schnellzugriff anpassen",
       "Werkbalk Snelle toegang aanpassen"},
      {"controls", "close submenu", "Untermenü schließen", "submenu sluiten"},
      {"dialogs", "Cancel", "Abbrechen", "Annuleren"},
      {"dialogs", "OK", "OK", "OK"},
      {"marks", "Paste Special...", "Inhalte einfügen...", "Plakken speciaal..."},
      {"marks", "Change Case", "Groß-/Kleinschreibung", "Hoofdlettergebruik"},
  };
  return rows;
}

const std::vector<Row>& excelRows() {
  // Texts may repeat, such as "Column" in the menus. The keys use the row index, so each copy gets
  // its own key.
  static const std::vector<Row> rows{
      {"ribbon", "Page Layout", "Seitenlayout", "Pagina-indeling"},
      {"ribbon", "Formulas", "Formeln", "Formules"},
      {"ribbon", "Data", "Daten", "Gegevens"},
      {"ribbon", "Auto-sum", "AutoSumme", "AutoSom"},
      {"ribbon", "Sum", "Summe", "Som"},
      {"ribbon", "Average", "Mittelwert", "Gemiddelde"},
      {"ribbon", "Find && Select", "Suchen && Auswählen", "Zoeken && selecteren"},
      {"ribbon", "Sort && Filter", "Sortieren && Filtern", "Sorteren && filteren"},
      {"ribbon", "Merge && Centre", "Verbinden und zentrieren", "Samenvoegen en centreren"},
      {"ribbon", "Font Colour||Changes the colour of the text", "Schriftfarbe||Ändert die Farbe",
       "Tekstkleur||Wijzigt de kleur"},
      {"ribbon", "Conditional Formatting", "Bedingte Formatierung", "Voorwaardelijke opmaak"},
      {"ribbon", "Format as Table", "Als Tabelle formatieren", "Opmaken als tabel"},
      {"ribbon", "Cell Styles", "Zellenformatvorlagen", "Celstijlen"},
      {"ribbon", "Format", "Format", "Opmaak"},
      {"ribbon", "Delete", "Löschen", "Verwijderen"},
      {"ribbon", "Borders", "Rahmen", "Randen"},
      {"ribbon", "Fill", "Füllbereich (&F)", "Doorvoeren(&I)"},
      {"ribbon", "More Colours...", "Weitere Farben…", "Meer kleuren…"},
      {"menus", "&File", "&Datei", "&Bestand"},
      {"menus", "&Edit", "&Bearbeiten", "Be&werken"},
      {"menus", "View", "Ansicht", "Beeld"},
      {"menus", "Insert", "Einfügen", "Invoegen"},
      {"menus", "Format", "Format", "Opmaak"},
      {"menus", "Tools", "Extras", "Extra"},
      {"menus", "Data", "Daten", "Gegevens"},
      {"menus", "Help", "Hilfe", "Help"},
      {"menus", "New", "Neu", "Nieuw"},
      {"menus", "Open...", "Öffnen...", "Openen..."},
      {"menus", "Close", "Schließen", "Sluiten"},
      {"menus", "Column", "Spalte", "Kolom"},
      {"menus", "Column", "Spalte", "Kolom"},
      {"controls", "Columns", "Spalte", "Kolom"},
      {"controls", "Delete", "Löschen", "Verwijderen"},
      {"dialogs", "Format Cells", "Zellen formatieren", "Cellen opmaken"},
      {"dialogs", "Format Cells...", "Zellen formatieren...", "Cellen opmaken..."},
      {"dialogs", "Paste Special", "Inhalte einfügen", "Plakken speciaal"},
      {"dialogs", "Go to", "Gehe zu", "Ga naar"},
      {"dialogs", "Row Height", "Zeilenhöhe", "Rijhoogte"},
      {"dialogs", "Column Width", "Spaltenbreite", "Kolombreedte"},
      {"dialogs", "Category:", "Kategorie:", "Categorie:"},
      {"dialogs", "Decimal places:", "Dezimalstellen:", "Decimalen:"},
      {"dialogs", "Symbol:", "Symbol:", "Symbool:"},
      {"marks", "%@ Help", "%@-Hilfe", "Help voor %@"},
      {"marks", "Format Cells...", "Zellen formatieren...", "Cellen opmaken..."},
      {"braces", "Chart Design", "Diagrammentwurf", "Grafiekontwerp"},
  };
  return rows;
}

const std::vector<Row>& wordRows() {
  static const std::vector<Row> rows{
      {"ribbon", "Design", "Entwurf", "Ontwerp"},
      {"ribbon", "Layout", "Layout", "Indeling"},
      {"ribbon", "References", "Referenzen", "Verwijzingen"},
      {"ribbon", "Mailings", "Sendungen", "Verzendlijsten"},
      {"ribbon", "Borders", "Rahmen", "Randen"},
      {"ribbon", "Styles", "Formatvorlagen", "Stijlen"},
      {"ribbon", "Blank Page", "Leere Seite", "Lege pagina"},
      {"ribbon", "Cover Page", "Deckblatt", "Voorblad"},
      {"ribbon", "Bookmark", "Textmarke", "Bladwijzer"},
      {"marks", "Borders and Shading...", "Rahmen und Schattierung...", "Randen en arcering..."},
      {"marks", "Text Highlight Colour", "Texthervorhebungsfarbe", "Tekstmarkeringskleur"},
  };
  return rows;
}

const std::vector<Row>& powerPointRows() {
  static const std::vector<Row> rows{
      {"ribbon", "Design", "Entwurf", "Ontwerp"},
      {"ribbon", "Transitions", "Übergänge", "Overgangen"},
      {"ribbon", "Animations", "Animationen", "Animaties"},
      {"ribbon", "Slide Show", "Bildschirmpräsentation", "Diavoorstelling"},
      {"ribbon", "New Slide", "Neue Folie", "Nieuwe dia"},
      {"ribbon", "Layout", "Layout", "Indeling"},
      {"ribbon", "Reset", "Zurücksetzen", "Opnieuw instellen"},
      {"ribbon", "Section", "Abschnitt", "Sectie"},
      {"marks", "Reuse Slides...", "Folien wiederverwenden...", "Dia's hergebruiken..."},
  };
  return rows;
}

// Any application other than Excel or Word gets the PowerPoint rows. Example: Excel's "Sum" is the
// fifth of its own rows, so it lands at index 23 + 4 = 27.
std::vector<Row> rowsOf(OfficeApp app) {
  std::vector<Row> rows = sharedRows();
  const auto& own = app == OfficeApp::excel  ? excelRows()
                    : app == OfficeApp::word ? wordRows()
                                             : powerPointRows();
  rows.insert(rows.end(), own.begin(), own.end());
  return rows;
}

// Any language other than "de" or "nl", including "en_GB" and "fr", gets the British text.
std::string textIn(const Row& row, std::string_view language) {
  if (language == "de") {
    return row.german;
  }
  if (language == "nl") {
    return row.dutch;
  }
  return row.british;
}

// What Office shows for one of its texts: the part before "|", without accelerator marks, "&&" as
// one ampersand and "%@" as the application's name.
std::string shownText(std::string text, std::string_view appName) {
  // With no "|", find gives npos and the whole text stays. Otherwise "Font Colour||Changes the
  // colour of the text" becomes "Font Colour" and "Centre|Center" becomes "Centre".
  text = text.substr(0, text.find('|'));
  // Removes one-byte bracketed accelerators such as "(&F)", four bytes at a time. The first "(&"
  // that is not closed by ")" two bytes later ends this loop, and its "&" is left to the pass
  // below.
  for (std::size_t at = text.find("(&"); at != std::string::npos; at = text.find("(&")) {
    if (at + 3 < text.size() && text[at + 3] == ')') {
      text.erase(at, 4);
    } else {
      break;
    }
  }
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A lone "&" is an accelerator mark and is dropped, while "&&" yields one "&". So "Einf&ügen"
    // gives "Einfügen" and "Find && Select" gives "Find & Select".
    if (text[i] == '&') {
      if (i + 1 < text.size() && text[i + 1] == '&') {
        out.push_back('&');
        ++i;
      }
      continue;
    }
    // Near the end, compare checks fewer characters, so a final "%" is kept. "%@ Help" becomes the
    // application's name followed by " Help".
    if (text.compare(i, 2, "%@") == 0) {
      out.append(appName);
      ++i;
      continue;
    }
    out.push_back(text[i]);
  }
  // Trims the space a removed accelerator leaves, so "Füllbereich (&F)" ends as "Füllbereich".
  while (!out.empty() && out.back() == ' ') {
    out.pop_back();
  }
  return out;
}

// The newline branch continues so that the raw newline is not pushed as well; quotes and
// backslashes get a backslash in front of them.
std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') {
      out.push_back('\\');
    } else if (c == '\n') {
      out += "\\n";
      continue;
    }
    out.push_back(c);
  }
  return out + "\"";
}

// Re-encodes UTF-8 as UTF-16 units, after a byte-order mark (FE FF for big-endian, FF FE for
// little-endian). Each unit is written as two bytes in that order.
std::string utf16(const std::string& utf8, bool bigEndian) {
  std::string out = bigEndian ? std::string("\xFE\xFF") : std::string("\xFF\xFE");
  auto put = [&](char16_t unit) {
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    out += bigEndian ? std::string{high, low} : std::string{low, high};
  };
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    // The lead byte gives the sequence length: below 0x80 one byte, below 0xE0 two, below 0xF0
    // three, otherwise four.
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // 0xFF >> (length + 1) keeps the lead's payload bits: 0x1F for two bytes, 0x0F for three, 0x07
    // for four. Example: "ü" is C3 BC, which gives 0x03 and then (0x03 << 6) | 0x3C = 0xFC.
    char32_t c = length == 1 ? lead : lead & (0xFF >> (length + 1));
    for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k) {
      c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    }
    // Code points above U+FFFF become a surrogate pair. For U+1F600, subtracting 0x10000 leaves
    // 0xF600. Its top ten bits, 0x3D, give 0xD83D and its low ten bits, 0x200, give 0xDE00.
    if (c >= 0x10000) {
      put(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      put(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      put(static_cast<char16_t>(c));
    }
    i += length;
  }
  return out;
}

// Lets unique_ptr release the dictionary with plist_free on every path out of plistBytes.
struct PlistFree {
  void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};

// Builds one dictionary of string values and serialises it as an XML or binary plist. If no bytes
// come back, the result is an empty string. The buffer is copied out and then released with
// std::free.
std::string plistBytes(const std::vector<std::pair<std::string, std::string>>& pairs, bool xml) {
  const std::unique_ptr<void, PlistFree> dictionary(plist_new_dict());
  for (const auto& [key, value] : pairs) {
    plist_dict_set_item(dictionary.get(), key.c_str(), plist_new_string(value.c_str()));
  }
  char* bytes = nullptr;
  std::uint32_t length = 0;
  if (xml) {
    plist_to_xml(dictionary.get(), &bytes, &length);
  } else {
    plist_to_bin(dictionary.get(), &bytes, &length);
  }
  std::string out(bytes == nullptr ? "" : std::string(bytes, length));
  std::free(bytes);
  return out;
}

// Text forms get a comment header, optional outer braces and one line per pair, ending in the
// value's length in UTF-8 bytes. Example: German Excel "Sum" gives "idsribbon27" = "Summe"; // 5.
// The UTF-16 forms convert the whole text, header included, afterwards, so those counts remain
// UTF-8 byte counts.
std::string fileBytes(const std::vector<std::pair<std::string, std::string>>& pairs, Form form) {
  if (form == Form::xml || form == Form::binary) {
    return plistBytes(pairs, form == Form::xml);
  }
  std::string text = "/* Generated for the example bundle */\n";
  if (form == Form::textWithBraces) {
    text += "{\n";
  }
  for (const auto& [key, value] : pairs) {
    text += quoted(key) + " = " + quoted(value) + "; // " + std::to_string(value.size()) + "\n";
  }
  if (form == Form::textWithBraces) {
    text += "}\n";
  }
  if (form == Form::utf16Little || form == Form::utf16Big) {
    return utf16(text, form == Form::utf16Big);
  }
  return text;
}

// Creates any missing folders first, so files can be named at any depth. Binary mode writes UTF-16
// and plist bytes without newline translation.
void write(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

// The "tbbtn" table: the titles of the first two tabs under their fixed keys, in five languages,
// each in another form.
void writeTabTitles(const fs::path& bundle) {
  const fs::path resources = bundle / "Contents/Frameworks/mso40ui.framework/Versions/A/Resources";
  struct Titles {
    std::string language;
    std::string home;
    std::string insert;
    Form form;
  };
  const std::vector<Titles> titles{
      {"en", "&Home", "&Insert", Form::text},
      {"en_GB", "&Home", "&Insert", Form::utf16Big},
      {"de", "&Start", "Einf&ügen", Form::binary},
      {"fr", "&Accueil", "&Insertion", Form::xml},
      {"nl", "&Start", "&Invoegen", Form::utf16Little},
  };
  for (const Titles& t : titles) {
    // Each table holds the two fixed keys and a third key "9", whose text is "Datei" in all five
    // languages.
    write(resources / (t.language + ".lproj") / "tbbtn.strings",
          fileBytes({{"3150426898", t.home}, {"1032880995", t.insert}, {"9", "Datei"}}, t.form));
  }
  // A failure to make the Versions/Current link, for example because it is already there when the
  // bundle is written again, is left in this code instead of being thrown.
  std::error_code ignored;
  fs::create_directory_symlink(
      "A", bundle / "Contents/Frameworks/mso40ui.framework/Versions/Current", ignored);
}

std::string bundleName(OfficeApp app) {
  return "Microsoft " + std::string(appName(app)) + ".app";
}

}  // namespace

fs::path writeExampleBundle(OfficeApp app, const fs::path& folder) {
  const fs::path bundle = folder / bundleName(app);
  writeTabTitles(bundle);
  const std::vector<Row> rows = rowsOf(app);
  for (const StringFile& file : stringFiles()) {
    // Every string file gets a file in each of these four languages. The condition below keeps all
    // pairs out of the "fr" files, so they are written empty; French text appears only in the
    // tbbtn tables.
    for (const char* language : {"en_GB", "de", "nl", "fr"}) {
      std::vector<std::pair<std::string, std::string>> pairs;
      for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string text = textIn(rows[i], language);
        if (rows[i].file == file.id && !text.empty() && std::string_view(language) != "fr") {
          // The key uses the row's index in the combined list, so one text has the same key in
          // every language. A text that is empty in a language is left out of that language's file
          // only.
          pairs.emplace_back("ids" + file.id + std::to_string(i), text);
        }
      }
      write(bundle / file.folder / (std::string(language) + ".lproj") / file.name,
            fileBytes(pairs, file.form));
    }
  }
  // The identifier is the only entry, written as an XML plist.
  write(bundle / "Contents/Info.plist",
        plistBytes({{"CFBundleIdentifier", std::string(bundleIdentifier(app))}}, true));
  return bundle;
}

std::map<std::string, std::string> exampleLocalisedNames(OfficeApp app, std::string_view language) {
  std::map<std::string, std::string> names;
  // Only German and Dutch have translations here, so English and any other language give an empty
  // map.
  if (language != "de" && language != "nl") {
    return names;
  }
  for (const Row& row : rowsOf(app)) {
    const std::string local = textIn(row, language);
    if (!local.empty()) {
      // Both sides go through shownText, so "Fill" maps to "Füllbereich" in German. When a British
      // text recurs, such as "View" in the shared ribbon rows and Excel's menus, emplace keeps the
      // first row's translation.
      names.emplace(shownText(row.british, appName(app)), shownText(local, appName(app)));
    }
  }
  return names;
}

}  // namespace velmora::desktop
