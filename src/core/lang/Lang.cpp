#include "core/lang/Lang.h"

#include <algorithm>
#include <atomic>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/system/File_Read.h"
#include "core/text/Str_Util.h"
#include "core/text/Text_Codec.h"

namespace {

constexpr std::string_view Pilcrow = "\xC2\xB6";  // U+00B6 in UTF-8
const std::string Empty_Text;

// Where the first CR or LF at or after From lies in Text; Text's size when none.
// Sixteen bytes are compared at a time where the processor can: a line is
// tens of bytes, too short for a library search per line to pay.
size_t Next_Line_End(std::string_view text, size_t from) {
  const char* p = text.data() + from;
  const char* const end = text.data() + text.size();
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
  for (; end - p >= 16; p += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const int hits = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(block, cr), _mm_cmpeq_epi8(block, lf)));
    if (hits != 0) return static_cast<size_t>(p - text.data()) + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(hits)));
  }
#endif
  while (p < end && *p != '\r' && *p != '\n') ++p;
  return static_cast<size_t>(p - text.data());
}

// Calls Each for every line of Text; CR, LF and CR LF end a line.
template <class Fn>
void For_Each_Line(std::string_view text, Fn each) {
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = Next_Line_End(text, start);
    each(text.substr(start, end - start));
    if (end >= text.size()) break;
    start = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
  }
}

// Entry N of the built-in English ("" outside it, " " where it has no text),
// made into a string the first time any catalogue asks for it. Threads may
// ask at once: the first string stored stays, for the life of the process.
const std::string& Built_In_Text(int n) {
  if (n < 0 || n >= Default_Num_Lang_Str) return Empty_Text;
  static std::atomic<const std::string*> made[Default_Num_Lang_Str];
  std::atomic<const std::string*>& slot = made[static_cast<size_t>(n)];
  if (const std::string* s = slot.load(std::memory_order_acquire)) return *s;
  const Default_Text* end = Default_Texts + Default_Texts_Count;
  const Default_Text* at =
      std::lower_bound(Default_Texts, end, n, [](const Default_Text& d, int entry) { return d.Entry < entry; });
  auto* fresh = new std::string(at != end && at->Entry == n ? at->Text : " ");
  const std::string* stored = nullptr;
  if (slot.compare_exchange_strong(stored, fresh, std::memory_order_acq_rel)) return *fresh;
  delete fresh;
  return *stored;
}

}  // namespace

const std::string& Lang_Catalogue::Text(int n) const {
  if (n < 0 || n >= Num_Lang_Str) return Empty_Text;
  const auto i = static_cast<size_t>(n);
  return i < Is_Own.size() && Is_Own[i] ? Own[i] : Built_In_Text(n);
}

void Load_Default_Language(Lang_Catalogue& cat) {
  // The strings keep their room for the next file's texts.
  std::fill(cat.Is_Own.begin(), cat.Is_Own.end(), false);
  cat.Num_Lang_Str = Default_Num_Lang_Str;
}

namespace {

// One line read in place: what Parse_Language_Line says of it, its text a view into the line.
struct Line_View {
  bool Sets = false;
  int Entry = -1;
  std::string_view Text;
  int Ignored_Why = -1;  // the entry that says why it sets nothing; -1 for lines that are no entry at all
  bool Lost_Digit = false;
};

// The entry number of a line: a few decimal digits as a rule, read here;
// any other form (a sign, hexadecimal, too long) as Str_To_Int_Def reads it.
int32_t Entry_Number(std::string_view digits) {
  if (digits.empty() || digits.size() > 4) return Str_To_Int_Def(digits, -1);
  int32_t n = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return Str_To_Int_Def(digits, -1);
    n = n * 10 + (c - '0');
  }
  return n;
}

Line_View Read_Line(std::string_view raw, int num_lang_str) {
  Line_View r;
  const std::string_view line = Trim_View(raw);
  if (line.substr(0, 3) != "STR") return r;
  auto ignored = [&r](int why) {
    r.Ignored_Why = why;
    return r;
  };
  const size_t eq = line.find('=');
  if (eq == std::string_view::npos) return ignored(Msg_Lang_Line_No_Equals);
  // The number stops one character before "=": that character (normally the
  // blank) is dropped, whatever it is, so "STR15=x" reads as entry 1.
  size_t num_end = eq;
  if (num_end > 3) {
    --num_end;
    r.Lost_Digit = line[num_end] >= '0' && line[num_end] <= '9';
    while (num_end > 3 && (static_cast<unsigned char>(line[num_end]) & 0xC0) == 0x80) --num_end;
  }
  const int32_t n = num_end > 3 ? Entry_Number(Trim_View(line.substr(3, num_end - 3))) : -1;
  if (n < 0 || n >= num_lang_str) return ignored(Msg_Lang_Line_No_Number);
  r.Entry = n;

  std::string_view text = Trim_View(line.substr(eq + 1));
  if (text.empty()) return ignored(Msg_Lang_Line_Empty);
  const size_t comment = text.find("/#/");
  if (comment != std::string_view::npos) {
    text = Trim_View(text.substr(0, comment));
    if (text.empty()) return ignored(Msg_Lang_Line_Empty_After_Comment);
  }
  if (text.substr(0, Pilcrow.size()) == Pilcrow) text.remove_prefix(Pilcrow.size());
  r.Text = text.substr(0, text.find(Pilcrow));
  r.Sets = true;
  return r;
}

}  // namespace

Language_Line Parse_Language_Line(std::string_view raw, int num_lang_str) {
  const Line_View v = Read_Line(raw, num_lang_str);
  Language_Line r;
  r.Sets = v.Sets;
  r.Entry = v.Entry;
  r.Text.assign(v.Text);
  if (v.Ignored_Why >= 0) r.Ignored_Why = Message(v.Ignored_Why);
  r.Lost_Digit = v.Lost_Digit;
  return r;
}

bool Load_Language_Line(Lang_Catalogue& cat, std::string_view raw) {
  const Line_View line = Read_Line(raw, cat.Num_Lang_Str);
  if (!line.Sets) return false;
  const auto i = static_cast<size_t>(line.Entry);
  if (cat.Own.size() < static_cast<size_t>(cat.Num_Lang_Str)) {
    cat.Own.resize(static_cast<size_t>(cat.Num_Lang_Str));
    cat.Is_Own.resize(static_cast<size_t>(cat.Num_Lang_Str), false);
  }
  cat.Own[i].assign(line.Text);
  cat.Is_Own[i] = true;
  return true;
}

std::vector<std::string> Language_File_Lines(std::string_view file_bytes) {
  std::vector<std::string> lines;
  For_Each_Line(Decode_Text_File(file_bytes), [&lines](std::string_view line) { lines.emplace_back(line); });
  return lines;
}

void Load_Language_Text(Lang_Catalogue& cat, std::string_view file_bytes) {
  auto load = [&cat](std::string_view line) { Load_Language_Line(cat, line); };
  // UTF-8 is read where it lies; other encodings are decoded first.
  constexpr std::string_view Utf8_Mark = "\xEF\xBB\xBF";
  if (file_bytes.substr(0, Utf8_Mark.size()) == Utf8_Mark)
    For_Each_Line(file_bytes.substr(Utf8_Mark.size()), load);
  else
    For_Each_Line(Decode_Text_File(file_bytes), load);
}

Result<> Load_Language_File(Lang_Catalogue& cat, const Std_Path& path) {
  const Result<std::string> read = Read_Bounded_File(path, Language_File_Limit);
  if (!read.Ok()) return Result<>::Failure_Of(read);
  Load_Language_Text(cat, read.Value());
  return Result<>::Success();
}

std::string Language_File(const std::string& dir_language, const std::string& language) {
  return Join_Path(dir_language, language + ".lng");
}

namespace {

// The language's file in the first folder that holds it; Missing when none does.
Result<> Load_First_Language_File(Lang_Catalogue& cat, const std::vector<std::string>& dirs, const std::string& language) {
  for (const std::string& dir : dirs) {
    Result<> r = Load_Language_File(cat, To_Path(Language_File(dir, language)));
    if (!r.Is_Missing()) return r;
  }
  return Result<>::File_Missing();
}

}  // namespace

Result<> Set_Language(Lang_Catalogue& cat, const std::string& dir_language, std::string& language) {
  return Set_Language(cat, std::vector<std::string>{dir_language}, language);
}

Result<> Set_Language(Lang_Catalogue& cat, const std::vector<std::string>& dirs, std::string& language) {
  Load_Default_Language(cat);
  cat.Loaded_Language = Default_Language;
  if (Is_Safe_Segment(language)) {
    const Result<> chosen = Load_First_Language_File(cat, dirs, language);
    if (chosen.Ok()) {
      cat.Loaded_Language = language;
      return Result<>::Success();
    }
    // A file that is there but cannot be read keeps the user's choice for the next start.
    if (chosen.Failed()) {
      Load_Default_Language(cat);
      return Result<>::Failure(Message::Joined("%1\n%2", {chosen.Why(), Message(Msg_Language_Unreadable)}));
    }
  }
  language = Default_Language;
  const Result<> english = Load_First_Language_File(cat, dirs, language);
  if (english.Failed()) {
    Load_Default_Language(cat);
    return Result<>::Failure(Message::Joined("%1\n%2", {english.Why(), Message(Msg_Language_Unreadable)}));
  }
  return Result<>::Success();
}

std::string Language_Locale(const std::string& language) {
  // Names as translators call their files; UTF-8.
  static const struct {
    const char* Own;
    const char* English;
    const char* Code;
  } Known[] = {
      {"English", "English", "en"},        {"Italiano", "Italian", "it"},       {"Deutsch", "German", "de"},
      {"Fran\xC3\xA7" "ais", "French", "fr"}, {"Espa\xC3\xB1ol", "Spanish", "es"}, {"Portugu\xC3\xAAs", "Portuguese", "pt_BR"},
      {"Nederlands", "Dutch", "nl"},       {"Polski", "Polish", "pl"},          {"\xC4\x8C" "e\xC5\xA1tina", "Czech", "cs"},
      {"Sloven\xC4\x8D" "ina", "Slovak", "sk"}, {"Magyar", "Hungarian", "hu"},    {"Dansk", "Danish", "da"},
      {"Suomi", "Finnish", "fi"},          {"Svenska", "Swedish", "sv"},        {"Norsk", "Norwegian", "nn"},
      {"Hrvatski", "Croatian", "hr"},      {"Catal\xC3\xA0", "Catalan", "ca"},  {"T\xC3\xBCrk\xC3\xA7" "e", "Turkish", "tr"},
      {"\xD0\xA0\xD1\x83\xD1\x81\xD1\x81\xD0\xBA\xD0\xB8\xD0\xB9", "Russian", "ru"},
      {"\xD0\xA3\xD0\xBA\xD1\x80\xD0\xB0\xD1\x97\xD0\xBD\xD1\x81\xD1\x8C\xD0\xBA\xD0\xB0", "Ukrainian", "uk"},
      {"\xD0\x91\xD1\x8A\xD0\xBB\xD0\xB3\xD0\xB0\xD1\x80\xD1\x81\xD0\xBA\xD0\xB8", "Bulgarian", "bg"},
      {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", "Japanese", "ja"},
      {"\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4", "Korean", "ko"},
      {"\xE4\xB8\xAD\xE6\x96\x87", "Chinese", "zh_CN"},
  };
  for (const auto& k : Known)
    if (Same_Name_Ignoring_Case(language, k.Own) || Same_Name_Ignoring_Case(language, k.English)) return k.Code;
  return {};
}
