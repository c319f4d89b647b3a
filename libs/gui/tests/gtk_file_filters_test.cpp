/*
 * Checks two helpers for GTK file dialogs: one takes the extension out of a filter pattern, the
 * other adds the chosen filter's extension to a typed name that has none. Built only where GTK is
 * available.
 */
#include <gtest/gtest.h>

#if defined(QIRT_GUI_HAS_GTK)

#include "qirt/gui/gtk/gtk_file_filters.hpp"

namespace qirt::gui {
namespace {

// A suffix is what follows a leading "*.", inner dots included, so "*.tar.gz" gives "tar.gz". An
// empty rest, a further wildcard or a plain file name gives none.
TEST(GtkFileFilters, SuffixPatternsAndTheRest) {
  struct Case {
    const char* pattern;
    std::optional<std::string> suffix;
  } cases[] = {{"*.qirt", "qirt"}, {"*.fountain", "fountain"}, {"*.tar.gz", "tar.gz"}, {"*", std::nullopt},
               {"*.", std::nullopt}, {"*.f?x", std::nullopt}, {"*.[ft]xt", std::nullopt}, {"notes.txt", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(gtk_file_filters::suffix_of(c.pattern), c.suffix) << c.pattern;
}

// The chosen filter is matched by its name, and an unknown name leaves the path alone.
// "Barish.QIRT" stays as typed even under the Fountain filter.
TEST(GtkFileFilters, ABareNameTakesTheShownFiltersExtension) {
  const std::vector<FileFilter> filters = {{"Qirt", {"*.qirt"}}, {"Final Draft", {"*.fdx"}},
                                           {"Fountain", {"*.fountain"}}, {"Everything", {"*"}}};
  struct Case {
    const char* typed;
    std::optional<std::string> chosen;
    const char* saved;
  } cases[] = {
      {"/s/draft", "Fountain", "/s/draft.fountain"},
      {"/s/draft", "Final Draft", "/s/draft.fdx"},
      {"/s/draft", std::nullopt, "/s/draft"},           // no filter reported: the caller decides
      {"/s/draft", "Everything", "/s/draft"},           // a filter without a suffix adds none
      {"/s/draft", "Unknown", "/s/draft"},
      {"/s/draft.txt", "Fountain", "/s/draft.txt"},     // a typed extension is kept
      {"/s/Barish.QIRT", "Fountain", "/s/Barish.QIRT"},
      {"/s/v1.2/draft", "Qirt", "/s/v1.2/draft.qirt"},  // a dot in the folder is no extension
  };
  for (const Case& c : cases)
    EXPECT_EQ(gtk_file_filters::complete_save_path(c.typed, c.chosen, filters), std::filesystem::path(c.saved))
        << c.typed;
}

}  // namespace
}  // namespace qirt::gui

#endif
