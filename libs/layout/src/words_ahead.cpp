/*
 * Gets Urdu words shaped on free threads before the layouts reach them, and plans the jobs that do
 * so. A thread claims a word's key, shapes it as the rule or a word reported through learn says,
 * and hands the result to keep. The counts, claims and held runs those threads share sit behind
 * one mutex, with one condition for when shaping can start and one for when a word is done. Each
 * successful claim needs a keep for its key, or a layout waiting for that word sleeps on.
 */
#include "words_ahead.hpp"

#include "engine_units.hpp"

#include <hb-ot.h>
#include <pango/pango.h>

#include <algorithm>
#include <tuple>

namespace qirt::engine {

std::string_view words_ahead_part(std::string_view text) {
  constexpr std::size_t most = 8192;
  if (text.size() <= most) return text;
  // The search starts at byte 8192, so the part is at most 8193 bytes. A space is one byte in
  // UTF-8, so the cut never splits a character; with no space that early the part is empty.
  const std::size_t space = text.rfind(' ', most);
  return space == std::string_view::npos ? std::string_view{} : text.substr(0, space + 1);
}

std::vector<WordStretch> words_in_order(const std::vector<std::string_view>& texts) {
  std::vector<WordStretch> out;
  for (std::size_t t = 0; t < texts.size(); ++t) {
    const std::string_view text = texts[t];
    // Each pass takes at least one byte, and the stretches leave no gaps. Leading spaces make a
    // stretch of their own: " ab" gives 0 to 1, then 1 to 3.
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t from = at;
      while (at < text.size() && text[at] != ' ') ++at;
      while (at < text.size() && text[at] == ' ') ++at;
      out.push_back(WordStretch{t, from, at});
    }
  }
  // How far into its text a word starts, as a share of the text.
  auto depth = [&](const WordStretch& w) {
    return static_cast<double>(w.from) / static_cast<double>(texts[w.text].size());
  };
  // Equal depths stay in text order, so byte 50 of 100 in an earlier text comes before byte 500 of
  // 1000 in a later one. Empty texts add no stretch, so depth never divides by zero.
  std::stable_sort(out.begin(), out.end(),
                   [&](const WordStretch& a, const WordStretch& b) { return depth(a) < depth(b); });
  return out;
}

std::shared_ptr<WordShaping> word_shaping_by_rule(SharedShaping& store, std::string_view family, float size) {
  hb_face_t* face = store.face_of_family(family);
  if (!face) return nullptr;
  auto how = std::make_shared<WordShaping>();
  // The engine's font over a face: its size in engine units at 72 dots to
  // the inch, and a variable face at its axes' defaults.
  how->font = hb_font_create(face);
  // The font holds its own reference to the face, so the one got from the store is released here.
  hb_face_destroy(face);
  const int scale = to_units(size);
  hb_font_set_scale(how->font, scale, scale);
  hb_font_set_ptem(how->font, static_cast<float>(scale / units));
  if (const unsigned axes = hb_ot_var_get_axis_count(hb_font_get_face(how->font)); axes > 0) {
    std::vector<hb_ot_var_axis_info_t> infos(axes);
    unsigned count = axes;
    hb_ot_var_get_axis_infos(hb_font_get_face(how->font), 0, &count, infos.data());
    std::vector<float> coords(axes);
    for (unsigned k = 0; k < count; ++k) coords[infos[k].axis_index] = infos[k].default_value;
    hb_font_set_var_coords_design(how->font, coords.data(), axes);
  }
  // The engine's buffer for a run of Arabic script: the language the text's
  // own is taken for (the default one, unless it is written otherwise),
  // both ends of the text marked as such (context says otherwise), and the
  // engine's invisible glyph.
  PangoLanguage* language = pango_language_get_default();
  // A default language not written in Arabic script, such as English, gives way to Pango's sample
  // language for it, since HarfBuzz can choose a font's lookups by language.
  if (!language || !pango_language_includes_script(language, PANGO_SCRIPT_ARABIC)) {
    language = pango_script_get_sample_language(PANGO_SCRIPT_ARABIC);
    if (!language) language = pango_language_from_string("xx");
  }
  how->props.direction = HB_DIRECTION_RTL;
  how->props.script = HB_SCRIPT_ARABIC;
  how->props.language = hb_language_from_string(pango_language_to_string(language), -1);
  how->flags = static_cast<hb_buffer_flags_t>(HB_BUFFER_FLAG_BOT | HB_BUFFER_FLAG_EOT);
  how->cluster_level = HB_BUFFER_CLUSTER_LEVEL_MONOTONE_CHARACTERS;
  how->replacement = HB_BUFFER_REPLACEMENT_CODEPOINT_DEFAULT;
  how->invisible = PANGO_GLYPH_EMPTY;
  how->not_found = 0;
  how->unicode = hb_unicode_funcs_get_default();
  how->shapers = nullptr;
  return how;
}

bool same_word_shaping(const WordShaping& a, const WordShaping& b) {
  auto font_settings = [](hb_font_t* font) {
    int x_scale = 0, y_scale = 0;
    unsigned x_ppem = 0, y_ppem = 0, n_coords = 0;
    hb_font_get_scale(font, &x_scale, &y_scale);
    hb_font_get_ppem(font, &x_ppem, &y_ppem);
    const int* coords = hb_font_get_var_coords_normalized(font, &n_coords);
    std::vector<int> out{x_scale, y_scale, static_cast<int>(x_ppem), static_cast<int>(y_ppem)};
    out.insert(out.end(), coords, coords + (coords ? n_coords : 0));
    return std::make_tuple(hb_font_get_face(font), hb_font_get_ptem(font), hb_font_get_synthetic_slant(font),
                           hb_font_get_parent(font), out);
  };
  auto same_features = [](const std::vector<hb_feature_t>& x, const std::vector<hb_feature_t>& y) {
    return std::equal(x.begin(), x.end(), y.begin(), y.end(), [](const hb_feature_t& f, const hb_feature_t& g) {
      return f.tag == g.tag && f.value == g.value && f.start == g.start && f.end == g.end;
    });
  };
  // A null font matches nothing, not even another null one. Faces and parents are compared by
  // address, so one font file opened as two faces counts as different.
  return a.font && b.font && font_settings(a.font) == font_settings(b.font) &&
         a.props.direction == b.props.direction && a.props.script == b.props.script &&
         a.props.language == b.props.language && a.flags == b.flags && a.cluster_level == b.cluster_level &&
         a.replacement == b.replacement && a.invisible == b.invisible && a.not_found == b.not_found &&
         a.unicode == b.unicode && a.shapers == b.shapers && same_features(a.features, b.features);
}

AheadShaping::AheadShaping(SharedShaping& store, std::shared_ptr<WordShaping> rule, std::size_t texts,
                           std::size_t tables)
    : store_(store), rule_(std::move(rule)), texts_left_(texts), tables_left_(tables) {}

bool AheadShaping::claim(const std::string& key) {
  std::lock_guard lock(mutex_);
  return claimed_.emplace(key, false).second;
}

bool AheadShaping::claim_for_layout(const std::string& key, const std::function<bool()>& help) {
  std::unique_lock lock(mutex_);
  auto [it, claimed] = claimed_.emplace(key, true);
  if (claimed) return false;
  const bool& done = it->second;  // stays where it is while others are added
  while (!done) {
    // The lock is let go because help may claim and keep words, which takes this same mutex. Once
    // help finds nothing to shape, the thread sleeps until keep marks this word done.
    lock.unlock();
    const bool helped = help && help();
    lock.lock();
    if (!helped) break;
  }
  word_done_.wait(lock, [&] { return done; });
  return true;
}

bool AheadShaping::learn(std::shared_ptr<WordShaping> seen) {
  std::vector<std::pair<std::string, ShapedRun>> held;
  {
    std::lock_guard lock(mutex_);
    if (rule_holds_) return false;
    if (rule_ && same_word_shaping(*rule_, *seen)) {
      rule_holds_ = true;
      // The held runs are taken out under the lock but stored after it. As rule_holds_ is set in
      // the same locked step, keep adds no run to by_rule_ after this.
      held = std::move(by_rule_);
      by_rule_.clear();
    } else if (!seen_) {
      seen_ = std::move(seen);
    } else if (!rule_) {
      return false;
    }
  }
  for (const auto& [key, run] : held) store_.keep(key, run);
  ready_.notify_all();
  // Another word may yet show the rule (the first was emphasised, say).
  return rule_ && !rule_holds_;
}

void AheadShaping::text_laid_out() {
  {
    std::lock_guard lock(mutex_);
    // The count is unsigned, so call this at most once per text. The last call also frees the
    // threads in wait_for_shaping, which then get null.
    if (--texts_left_ == 0) laid_out_ = true;
  }
  ready_.notify_all();
}

void AheadShaping::tables_set_up() {
  {
    std::lock_guard lock(mutex_);
    --tables_left_;
  }
  ready_.notify_all();
}

std::shared_ptr<const WordShaping> AheadShaping::wait_for_shaping() {
  std::unique_lock lock(mutex_);
  // The words wait for the tables, which each thread would otherwise set
  // up again for itself.
  ready_.wait(lock, [&] { return (tables_left_ == 0 && (rule_ || seen_)) || texts_left_ == 0; });
  return shaping_ready();
}

std::shared_ptr<const WordShaping> AheadShaping::shaping_now() {
  std::lock_guard lock(mutex_);
  return shaping_ready();
}

std::shared_ptr<const WordShaping> AheadShaping::shaping_ready() const {
  if (texts_left_ == 0 || tables_left_ > 0) return nullptr;
  // Once a word seen is not as the rule says and none has shown it yet,
  // the word seen is the better guess.
  if (rule_ && (rule_holds_ || !seen_)) return rule_;
  // Reached without a rule, or while a word has contradicted the rule and none has confirmed it.
  // If a later word matches, the line above gives the rule again although seen_ stays set.
  return seen_;
}

void AheadShaping::keep(const WordShaping& how, const std::string& key, const ShapedRun* run) {
  {
    std::lock_guard lock(mutex_);
    // The address tells whether the run was shaped by rule, so `how` must be the very object
    // handed out, not a copy.
    if (run && (&how != rule_.get() || rule_holds_)) {
      store_.keep(key, *run);
    } else if (run) {
      by_rule_.emplace_back(key, *run);
    }
    // Marked done after the run is stored or held, and also when there is no run, since a layout
    // may be waiting for the key either way.
    claimed_[key] = true;
  }
  word_done_.notify_all();
}

WordsAhead::WordsAhead(const std::vector<std::size_t>& lengths, std::size_t lanes, std::size_t shapers,
                       const std::vector<FaceTables>& begun) {
  lanes = std::clamp<std::size_t>(lanes, 1, std::max<std::size_t>(lengths.size(), 1));
  if (!lengths.empty()) {
    lanes_.resize(lanes);
    lanes_[0].push_back(0);
    // Each other text to the shortest lane but the first.
    std::vector<std::size_t> held(lanes, 0);
    for (std::size_t t = 1; t < lengths.size(); ++t) {
      // Lengths 100, 60, 50, 30, 20 in three lanes give texts {0}, {1, 4} and {2, 3}, the last two
      // lanes holding 80 each. With one lane there is no other to search, so all go to lane 0.
      const std::size_t to =
          lanes == 1 ? 0 : std::size_t(std::min_element(held.begin() + 1, held.end()) - held.begin());
      lanes_[to].push_back(t);
      held[to] += lengths[t];
    }
  }
  auto tables = [&](bool begun_already) {
    for (FaceTables t : {FaceTables::Substitution, FaceTables::Positioning}) {
      if ((std::find(begun.begin(), begun.end(), t) != begun.end()) == begun_already) jobs_.push_back({0, t, false});
    }
  };
  if (!lanes_.empty()) jobs_.push_back({0, std::nullopt, false});
  // The two calls queue each table once, before or after the other layouts. With three lanes and
  // only Positioning begun, the order is lane 0, Substitution, lane 1, lane 2, Positioning, then
  // the shapers.
  tables(false);
  for (std::size_t lane = 1; lane < lanes_.size(); ++lane) jobs_.push_back({lane, std::nullopt, false});
  tables(true);
  jobs_.insert(jobs_.end(), shapers, Job{0, std::nullopt, true});
}

const std::vector<std::size_t>* WordsAhead::texts(std::size_t job) const {
  if (job >= jobs_.size() || jobs_[job].tables || jobs_[job].shapes) return nullptr;
  return &lanes_[jobs_[job].lane];
}

std::optional<FaceTables> WordsAhead::tables(std::size_t job) const {
  return job < jobs_.size() ? jobs_[job].tables : std::nullopt;
}

}  // namespace qirt::engine
