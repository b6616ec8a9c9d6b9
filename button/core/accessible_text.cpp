// A button's accessible name and description (accessible_text.h).
#include "core/accessible_text.h"

#include "core/registry.h"

namespace bouton {

std::string accessible_name(std::int64_t button) {
    if (!is_created(button)) return {};
    const std::string& given = side_entry(button)->accessible_name;
    return given.empty() ? record_of(button)->TexteBoutonNormale : given;
}

std::string accessible_description(std::int64_t button) {
    if (!is_created(button)) return {};
    // The tooltip says what the button does when nobody said it otherwise.
    const SideEntry& e = *side_entry(button);
    return e.description.empty() ? e.tooltip : e.description;
}

void set_accessible_name(std::int64_t button, const std::string& name) {
    if (SideEntry* e = side_entry(button)) e->accessible_name = name;
}

void set_accessible_description(std::int64_t button, const std::string& description) {
    if (SideEntry* e = side_entry(button)) e->description = description;
}

}  // namespace bouton
