#pragma once
// Comma-separated float lists of XML attributes.
#include <vector>

// Split `text` in place at commas (empty fields are skipped) and read the first two (four)
// values. False for null text, for fewer fields than values (the values before the missing
// one are stored) and for a field of 100 or more characters (nothing after it is stored).
bool ParseFloat2(char* text, float out[2]);
bool ParseFloat4(char* text, float out[4]);

// Appends every value of the list; empty fields read as 0. False, appending nothing, for null
// or empty text and for a field of 20 or more characters.
bool ParseFloatList(const char* text, std::vector<float>& out);
