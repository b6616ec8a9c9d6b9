// What assistive technologies call a button and what they say of it: its
// accessible name and description, kept in its side entry (registry.h).
// The mnemonic's key binding is the focus's (focus.h).
#pragma once

#include <cstdint>
#include <string>

namespace bouton {

// What assistive technologies call a button: the name the program gave it
// (NomAccessibleBouton), else its normal state's text; "" for a number that
// names no created button. And its description (the one given, else its
// tooltip's text; "" when none).
std::string accessible_name(std::int64_t button);
std::string accessible_description(std::int64_t button);
// Stores them ("" for the name: the normal state's text again).
void set_accessible_name(std::int64_t button, const std::string& name);
void set_accessible_description(std::int64_t button, const std::string& description);

}  // namespace bouton
