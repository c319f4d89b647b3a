/*
 * Checks the sentence shown for kinds of ElevenLabs and Gemini errors, in the English and Urdu
 * tables. Expected sentences are mostly looked up by slot number, so moving an entry in a table
 * breaks these tests even when its wording is unchanged.
 */
#include "app/ui/online_errors.hpp"

#include <gtest/gtest.h>

namespace qirt {
namespace {

const ui::UiText& en = ui::ui_text(false);
const ui::UiText& ur = ui::ui_text(true);

TEST(OnlineErrors, ElevenLabsKinds) {
  using K = ElevenError::Kind;
  struct Case {
    K kind;
    std::size_t slot;
  };
  for (Case c : {Case{K::BadKey, 279}, Case{K::Forbidden, 282}, Case{K::QuotaUsedUp, 281}, Case{K::Busy, 283},
                 Case{K::NoConnection, 317}}) {
    EXPECT_EQ(i18n::eleven_error_text(en, false, {c.kind, ""}), en[c.slot]);
    EXPECT_EQ(i18n::eleven_error_text(ur, true, {c.kind, ""}), ur[c.slot]);
  }
  // The kind decides here: the detail that came with the error is dropped for the sentence in slot
  // 280.
  EXPECT_EQ(i18n::eleven_error_text(en, false, {K::PaidPlanRequired, "payment_required: upgrade"}), en[280]);
  EXPECT_EQ(i18n::eleven_error_text(ur, true, {K::Other, "HTTP 500"}), "HTTP 500");
}

TEST(OnlineErrors, GeminiKinds) {
  using K = GeminiError::Kind;
  struct Case {
    K kind;
    std::size_t slot;
  };
  for (Case c : {Case{K::BadKey, 300}, Case{K::WrongKeyType, 301}, Case{K::PermissionDenied, 302},
                 Case{K::QuotaExhausted, 303}, Case{K::Unavailable, 304}, Case{K::NoConnection, 305},
                 Case{K::Declined, 306}, Case{K::NoModel, 307}}) {
    EXPECT_EQ(i18n::gemini_error_text(en, false, {c.kind, ""}), en[c.slot]);
  }
  // `Other` shows the detail it carries; when that is empty it falls back to a general sentence,
  // slot 308 in the Urdu table.
  EXPECT_EQ(i18n::gemini_error_text(en, false, {K::Other, ""}), "Gemini gave no answer.");
  EXPECT_EQ(i18n::gemini_error_text(en, false, {K::Other, "model overloaded"}), "model overloaded");
  EXPECT_EQ(i18n::gemini_error_text(ur, true, {K::Other, ""}), ur[308]);
}

}  // namespace
}  // namespace qirt
