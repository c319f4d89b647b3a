#include "app/files/save_failure.hpp"

namespace qirt::files {

std::string save_failure_text(bool urdu, const std::string& cause) {
  return urdu ? "محفوظ نہیں ہو سکا: " + cause + "۔ فولڈر کی اجازت دیکھ کر دوبارہ کوشش کریں۔"
              : "Couldn’t save: " + cause + ". Check that the folder is writable and try again.";
}

}  // namespace qirt::files
