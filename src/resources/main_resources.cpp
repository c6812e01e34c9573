#include "resources/main_resources.h"

#include <cstring>

int LoadResourceString(int id, char* buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  const char* text = id == IDS_APP_CLASS ? "VESKAL" : nullptr;
  if (text == nullptr) {
    buffer[0] = '\0';
    return 0;
  }
  const int length = static_cast<int>(std::strlen(text)) < size - 1 ? static_cast<int>(std::strlen(text)) : size - 1;
  std::memcpy(buffer, text, static_cast<size_t>(length));
  buffer[length] = '\0';
  return length;
}

std::vector<ACCEL> AcceleratorResource(int id) {
  if (id != IDA_MAIN) return {};
  // Alt with the characters "?" and "/" wherever the keyboard layout puts them;
  // a backend that delivers only keys reaches them through the key that carries
  // "/" and "?" on the common layouts (US and Japanese alike).
  constexpr WORD kSlashKey = 0xBF;
  return {{FALT, '?', IDM_VERSION_INFO},
          {FALT, '/', IDM_VERSION_INFO},
          {FVIRTKEY | FALT | FSHIFT, kSlashKey, IDM_VERSION_INFO},
          {FVIRTKEY | FALT, kSlashKey, IDM_VERSION_INFO}};
}
