// The value readers behind ReadSettings, shared by its section readers.
#pragma once
#include <string>

// Adds [section] key to gSettingsKeysRead unless it is there; every reader of
// the settings file calls it for each key it looks up.
void NoteSettingsKey(const char* section, const char* key);

// The value of [section] key in the settings file gIniPath (defaultText when the
// key is missing), cut to size - 1 characters as the fixed settings fields are.
std::string IniText(const char* section, const char* key, const char* defaultText, int size = 256);
// Leading number of the value by the standard conversion, 0 when none.
int IniInt(const char* section, const char* key, const char* defaultText);
double IniDouble(const char* section, const char* key, const char* defaultText);
float IniFloat(const char* section, const char* key, const char* defaultText);
// Three numbers "(x,y,z)" by the list readers of the definition files.
void IniTriple(const char* section, const char* key, const char* defaultText, double out[3]);

// Cuts text to at most maxChars characters (UTF-8), never inside a character.
std::string CutToChars(const std::string& text, int maxChars);

// The three [Define] readers: before the file names, after [ExecSelf], and the
// view and magazine keys.
void ReadDefineSettingsFirst();
void ReadDefineSettingsSecond();
