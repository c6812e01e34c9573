// The settings file in the Windows profile ("ini") format: [section] lines and
// key=value lines. Sections and keys match without regard to ASCII letter case and
// the first of duplicate keys wins; values are trimmed and lose one pair of
// surrounding double or single quotes. Writing changes the one line in place (or
// adds the key at the end of its section, or the section at the end of the file),
// keeps every other line, and replaces the file atomically so that a failed write
// never loses the user's file. CR LF is accepted when reading; LF is written.
// Reads are served from a parsed copy of the file for as long as it is the same
// file (device, inode, size and modification time, checked on every read); a
// file changed within the last seconds is read anew each time, and a write
// through here drops the copy.
#pragma once
#include <string>

// The value of the key, or the default when the file, the section or the key is
// missing (an empty value is a value). Returns the value's length. The buffer form
// keeps at most size - 1 bytes, as the fixed settings fields of the callers do.
int GetPrivateProfileString(const std::string& section, const std::string& key,
                            const std::string& defaultValue, std::string& out,
                            const std::string& path);
int GetPrivateProfileString(const std::string& section, const std::string& key,
                            const std::string& defaultValue, char* buffer, int size,
                            const std::string& path);

// The value read as an integer: optional blanks and sign, then the leading decimal
// digits (the rest ignored; saturated at the int range). The default when the key is
// missing or its value does not begin with a number.
int GetPrivateProfileInt(const std::string& section, const std::string& key, int defaultValue,
                         const std::string& path);

// Sets key=value in the section, creating the file, the section or the key when
// missing. 1 on success; 0 when the file could not be written (it is then unchanged)
// or when the text cannot stand on one line (a line end, "=" in the key, "]" in the
// section).
int WritePrivateProfileString(const std::string& section, const std::string& key,
                              const std::string& value, const std::string& path);
