/*
 * Turns a table of recipe rows into the list of pictures and raw files to take from one particular
 * copy. ParseReleaseRecipe checks the text, ReleaseRecipe keeps the embedded table's rows, and
 * ExpandReleaseRecipe matches rows with a source session, filling in key patterns and noting what
 * the copy lacks. Rows that name a file go before those that search by extension, because they
 * claim file stems that the search then passes over. AddPictureUse extends a finished expansion,
 * and TextureIdPart and FamilyOfKey hold naming rules that keys depend on.
 */
#include "release/recipe.h"

#include <algorithm>
#include <array>
#include <set>

#include "base/error.h"
#include "base/hash/sha256.h"
#include "base/text/case.h"
#include "base/text/parse.h"
#include "base/text/strings.h"
#include "embedded/release.h"
#include "maps/presentation/supplemental_routes.h"
#include "release/builder.h"
#include "source/archive/source_session.h"

namespace vuldo {

namespace {

// "found" rows are handled by Found and the other three by Named, which makes a picture of "named"
// and a raw file of "raw" and "exact".
bool IsKind(std::string_view kind) {
  return kind == "named" || kind == "found" || kind == "raw" || kind == "exact";
}

// Accepts no canvas at all, or two positive numbers such as "320x200"; "320x" and "0x200" fail.
// Picture reads the numbers later without testing them, so it depends on this check.
bool IsCanvas(std::string_view canvas) {
  if (canvas.empty()) return true;
  const std::size_t x = canvas.find('x');
  if (x == std::string_view::npos) return false;
  const auto width = TryParseInteger<std::int32_t>(canvas.substr(0, x));
  const auto height = TryParseInteger<std::int32_t>(canvas.substr(x + 1));
  return width && height && *width > 0 && *height > 0;
}

// The digits that the game spells out for a file's textures: the cursor, and the starting dungeon's
// textures. The wilderness-interior sets' digits are in their route table.
constexpr std::array<std::pair<std::string_view, std::string_view>, 17> SpelledTextureIds{{
    {"VULDORW.IMG", "4a562cce7e990098"},
    {"FLOORA.SET", "14e2e82e07682b05"},
    {"SCELL.IMG", "8db4ab4f0a979147"},
    {"WALLB.SET", "fbbd0248fe3fde30"},
    {"BAGAGE1.IMG", "0d2494ca8e8a088c"},
    {"KEY.IMG", "2b06b97cbd3803f5"},
    {"EQUIPMEN.IMG", "ecf6ad133b09a760"},
    {"TREASRE2.IMG", "18d846d088a1d64e"},
    {"ROOTS1.IMG", "43d2412773e0aa55"},
    {"ROOTS2.IMG", "e8b2ded599d1339d"},
    {"CHAINS1.IMG", "e45ef870cc2ace0e"},
    {"CHAINS2.IMG", "241113608e928c5c"},
    {"FLOORB.SET", "11c171a433ecb7aa"},
    {"SWATER.IMG", "1480219b5b514293"},
    {"GATE.IMG", "004fed6428b49b76"},
    {"WALLA.SET", "99c6ae389f5b5958"},
    {"WALL_D05.IMG", "cd6e69d0576d77d5"},
}};

// The order is a preference: for a bare name that exists both as .IMG and as .CIF, the .IMG is
// used.
constexpr std::array<std::string_view, 5> PictureExtensions{".IMG", ".MNU", ".CIF", ".CFA", ".DFA"};
constexpr std::array<std::string_view, 2> FilmExtensions{".FLC", ".CEL"};
constexpr std::string_view FilmPrefix = "FILM:";

// The three films whose frames the validation manifest signs, with their exact frame counts and the archive
// record that the scroll's frames are signed against.
struct SignedFilm {
  std::string_view File;
  std::int32_t Frames;
  std::string_view Record;
};
// The names are in upper case because they are compared exactly with what Resolve returns.
constexpr std::array<SignedFilm, 3> SignedFilms{{
    {"INTRO.FLC", 77, ""},
    {"SCROLL.FLC", 51, "SCROLL.CIF"},
    {"VISION.FLC", 21, ""},
}};

// Cuts at the last dot, so "A.B.IMG" gives "A.B". Without a dot rfind returns npos and the whole
// name remains.
std::string_view Stem(std::string_view file) { return file.substr(0, file.rfind('.')); }

// Letters, digits, "_" and "-" only: what a key's file name may hold.
bool CanFormKey(std::string_view stem) {
  // Lower-case letters are refused, so a name has to go through ToUpper first. A dot left in the
  // stem is refused as well.
  return !stem.empty() && std::ranges::all_of(stem, [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  });
}

std::string FillFile(std::string_view pattern, std::string_view file) {
  std::string key = ReplaceAll(pattern, "{UI}", InterfaceKeyRoot);
  key = ReplaceAll(key, "{CO}", ClassicKeyRoot);
  key = ReplaceAll(key, "{STEM}", Stem(file));
  key = ReplaceAll(key, "{FILE}", file);
  // The id part can cost a hash, so it is worked out only for patterns that use it.
  if (Contains(key, "{ID}")) key = ReplaceAll(key, "{ID}", TextureIdPart(file));
  return key;
}

// Serves a single run: the result gathers in a member and is moved out at the end. The session is
// kept by reference and must outlive it.
class Expander {
 public:
  explicit Expander(const IVuldoSourceSession& session) : session_(session) {}

  VuldoReleaseRecipeExpansion Run(std::span<const VuldoReleaseRecipeRow> rows) {
    // Named rows first, so that a found file never takes a stem a named row uses.
    for (const VuldoReleaseRecipeRow& row : rows)
      if (row.Kind != "found") Named(row);
    for (const VuldoReleaseRecipeRow& row : rows)
      if (row.Kind == "found") Found(row);
    std::ranges::sort(result_.MissingFiles);
    // unique removes only neighbours that are equal, hence the sort before it. A file that several
    // rows miss is reported once.
    result_.MissingFiles.erase(std::ranges::unique(result_.MissingFiles).begin(), result_.MissingFiles.end());
    return std::move(result_);
  }

 private:
  bool Exists(std::string_view file) const { return session_.TryOpen(file).has_value(); }

  // The file that a source names in the copy, or empty when none exists.
  std::string Resolve(std::string_view source) const {
    // "FILM:intro" looks for INTRO.FLC and then INTRO.CEL.
    if (StartsWithIgnoreCase(source, FilmPrefix)) {
      const std::string stem = ToUpper(source.substr(FilmPrefix.size()));
      for (std::string_view extension : FilmExtensions)
        if (Exists(stem + std::string(extension))) return stem + std::string(extension);
      return {};
    }
    // A source with a dot names one file exactly, and no other extension is tried for it.
    if (source.find('.') != std::string_view::npos) return Exists(source) ? ToUpper(source) : std::string();
    const std::string stem = ToUpper(source);
    for (std::string_view extension : PictureExtensions)
      if (Exists(stem + std::string(extension))) return stem + std::string(extension);
    return {};
  }

  // The name to report for a source that the copy lacks.
  static std::string MissingName(std::string_view source) {
    // Reports the first name that Resolve would have tried: .FLC for a film and .IMG for a bare
    // name.
    if (StartsWithIgnoreCase(source, FilmPrefix)) return ToUpper(source.substr(FilmPrefix.size())) + ".FLC";
    if (source.find('.') == std::string_view::npos) return ToUpper(source) + ".IMG";
    return ToUpper(source);
  }

  void Named(const VuldoReleaseRecipeRow& row) {
    const std::string file = Resolve(row.Source);
    if (file.empty()) {
      // A missing file does not stop the run, so the caller gets the whole list of gaps.
      result_.MissingFiles.push_back(MissingName(row.Source));
      return;
    }
    // Raw files claim their stem too, so a later search does not add a picture for the same name.
    stems_.insert(std::string(Stem(file)));
    if (row.Kind == "raw" || row.Kind == "exact") {
      VuldoReleaseRawFile raw;
      raw.Key = FillFile(row.KeyPattern, file);
      raw.Member = file;
      raw.SourceMembers = {VuldoReleaseBuilderV01::SourceMember(session_, file)};
      raw.ExactImport = row.Kind == "exact";
      raw.Family = "GAME_START";
      raw.Group = FillFile(row.Group, file);
      result_.RawFiles.push_back(std::move(raw));
      return;
    }
    // The reference points into the list of pictures and is used only until this row is done,
    // before another picture is appended.
    VuldoReleasePictureFile& picture = Picture(row, file, true);
    const bool film = StartsWithIgnoreCase(row.Source, FilmPrefix);
    if (film) {
      picture.Uses.back().KeyFrameBase = 1;
      // Replaces the family that Picture worked out from the key.
      picture.Uses.back().Family = "INTRO_CINEMATICS";
    }
    for (const SignedFilm& signed_film : SignedFilms) {
      // Compares the resolved file, not the source text, so a row that names INTRO.FLC directly is
      // treated like "FILM:INTRO".
      if (file != signed_film.File) continue;
      picture.RequiredFrames = signed_film.Frames;
      picture.CompareDecoders = true;
      // Only the scroll has a record, which adds "GLOBAL.QDA#SCROLL.CIF" as a second source
      // member.
      if (!signed_film.Record.empty())
        picture.SourceMembers.push_back("GLOBAL.QDA#" + std::string(signed_film.Record));
    }
  }

  void Found(const VuldoReleaseRecipeRow& row) {
    // Drops the first character, so "*.IMG" searches for names that end in ".IMG". The parser has
    // already refused an empty source.
    const std::string_view extension = std::string_view(row.Source).substr(1);
    for (const VuldoSourceIndexEntry& entry : session_.Index().Entries()) {
      const std::string file = ToUpper(entry.RelativePath);
      // Files in subfolders are not searched, only those at the top of the copy.
      if (file.find('/') != std::string::npos || !EndsWithIgnoreCase(file, extension)) continue;
      const std::string stem(Stem(file));
      // Holds among found files too: once A.IMG is taken, a later A.CIF is passed over, so the
      // order of rows and entries decides.
      if (stems_.contains(stem)) continue;
      if (!CanFormKey(stem)) {
        result_.Skipped.push_back(file + ": its name cannot form a key");
        continue;
      }
      stems_.insert(stem);
      Picture(row, file, false);
    }
  }

  VuldoReleasePictureFile& Picture(const VuldoReleaseRecipeRow& row, const std::string& file, bool named) {
    VuldoReleasePictureFile& picture = result_.Pictures.emplace_back();
    picture.Member = file;
    picture.SourceMembers = {VuldoReleaseBuilderV01::SourceMember(session_, file)};
    picture.StoredPalette = row.Palette == "STORED";
    picture.Named = named;
    VuldoReleasePictureUse& use = picture.Uses.emplace_back();
    use.KeyPattern = FillFile(row.KeyPattern, file);
    use.FrameLimit = row.Frames;
    use.Transparent = row.Transparency == "INDEX_0";
    if (!row.Canvas.empty()) {
      const std::size_t x = row.Canvas.find('x');
      use.CanvasWidth = *TryParseInteger<std::int32_t>(std::string_view(row.Canvas).substr(0, x));
      use.CanvasHeight = *TryParseInteger<std::int32_t>(std::string_view(row.Canvas).substr(x + 1));
    }
    // Only a found picture remembers its canvas as a found size, which AddPictureUse clears when
    // another use joins it.
    if (!named) {
      picture.FoundWidth = use.CanvasWidth;
      picture.FoundHeight = use.CanvasHeight;
    }
    use.Group = FillFile(row.Group, file);
    // Needs the filled-in key, as the family is read from the key's beginning.
    use.Family = FamilyOfKey(use.KeyPattern);
    return picture;
  }

  const IVuldoSourceSession& session_;
  VuldoReleaseRecipeExpansion result_;
  std::set<std::string> stems_;
};

}  // namespace

// The tests run from the interface root to narrower folders below the classic root. A key under
// "Magic/" there gives "PLAYABLE_RUNTIME", and one that matches nothing gives "PRESENTATION".
std::string FamilyOfKey(std::string_view key) {
  if (key.starts_with(InterfaceKeyRoot)) return "UI";
  for (std::string_view playable : {"PlayableRuntime/", "Magic/", "Population/"})
    if (key.starts_with(std::string(ClassicKeyRoot) + std::string(playable))) return "PLAYABLE_RUNTIME";
  if (key.starts_with(std::string(ClassicKeyRoot) + "StartingDungeon/")) return "STARTING_DUNGEON";
  return "PRESENTATION";
}

void AddPictureUse(VuldoReleaseRecipeExpansion& expansion, const IVuldoSourceSession& session,
                   std::string_view member, VuldoReleasePictureUse use, bool named) {
  const std::string upper = ToUpper(member);
  // Members are stored in upper case, so the search finds a file however the caller wrote it. With
  // several entries for one file, the first gets the new use.
  auto found = std::ranges::find(expansion.Pictures, upper, &VuldoReleasePictureFile::Member);
  if (found == expansion.Pictures.end()) {
    VuldoReleasePictureFile& file = expansion.Pictures.emplace_back();
    file.Member = upper;
    file.SourceMembers = {VuldoReleaseBuilderV01::SourceMember(session, upper)};
    file.Named = named;
    file.Uses.push_back(std::move(use));
    return;
  }
  // Once named, a picture stays named, even if a later use is not.
  found->Named = found->Named || named;
  found->FoundWidth = 0;
  found->FoundHeight = 0;
  found->Uses.push_back(std::move(use));
}

// Spelled digits come first, then the fixed route table, and only a file in neither gets digits
// from a hash. So "key.img" gives "__texture-v2-2b06b97cbd3803f5" from the list above.
std::string TextureIdPart(std::string_view file_name) {
  const std::string upper = ToUpper(file_name);
  for (const auto& [file, digits] : SpelledTextureIds)
    if (file == upper) return "__texture-v2-" + std::string(digits);
  for (const VuldoSupplementalMaterialRoutesV01::FixedRoute& route :
       VuldoSupplementalMaterialRoutesV01::Table)
    if (route.File == upper) return "__texture-v2-" + std::string(route.Digits);
  // The upper-case name is hashed, not the file's contents, so the id is the same in every copy.
  return "__texture-v2-" + Sha256HexLower(upper).substr(0, 16);
}

const std::vector<VuldoReleaseRecipeRow>& ReleaseRecipe() {
  // Parsed on the first call and shared from then on. If parsing throws, the static stays unset
  // and the next call tries again.
  static const std::vector<VuldoReleaseRecipeRow> rows =
      ParseReleaseRecipe(embedded::release::Require("data/recipe.tsv").Text());
  return rows;
}

VuldoReleaseRecipeExpansion ExpandReleaseRecipe(const IVuldoSourceSession& session,
                                                std::span<const VuldoReleaseRecipeRow> rows) {
  return Expander(session).Run(rows);
}

std::vector<VuldoReleaseRecipeRow> ParseReleaseRecipe(std::string_view text) {
  std::vector<VuldoReleaseRecipeRow> rows;
  std::size_t line_number = 0;
  for (std::string_view line : Split(text, '\n')) {
    // Comments and blank lines are counted too, so an error gives the line number that an editor
    // shows.
    ++line_number;
    // Without this a table with Windows line ends would carry the "\r" into the last field, the
    // group.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (IsBlank(line) || line.front() == '#') continue;
    const std::vector<std::string_view> fields = Split(line, '\t');
    // Empty fields still need their tabs, as a row must have eight fields.
    RequireData(fields.size() == 8, "RELEASE_RECIPE_ROW_INVALID:{}", line_number);
    VuldoReleaseRecipeRow row;
    row.Kind = std::string(fields[0]);
    row.KeyPattern = std::string(fields[1]);
    row.Source = std::string(fields[2]);
    // An empty field means 0, while text that is not a number leaves this empty and fails the
    // check below.
    const std::optional<std::int32_t> frames =
        fields[3].empty() ? std::optional<std::int32_t>(0) : TryParseInteger<std::int32_t>(fields[3]);
    row.Palette = std::string(fields[4]);
    row.Transparency = std::string(fields[5]);
    row.Canvas = std::string(fields[6]);
    row.Group = std::string(fields[7]);
    // Only raw and exact rows may leave the transparency out, since their files are not drawn with
    // it.
    RequireData(IsKind(row.Kind) && !row.KeyPattern.empty() && !row.Source.empty() && frames &&
                    *frames >= 0 && (row.Palette.empty() || row.Palette == "STORED") &&
                    (row.Transparency == "OPAQUE" || row.Transparency == "INDEX_0" ||
                     (row.Transparency.empty() && (row.Kind == "raw" || row.Kind == "exact"))) &&
                    IsCanvas(row.Canvas),
                "RELEASE_RECIPE_ROW_INVALID:{}", line_number);
    row.Frames = *frames;
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace vuldo
