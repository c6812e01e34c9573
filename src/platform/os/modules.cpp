#include "platform/os/modules.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {
thread_local std::string gLastError;

void Remember() {
  const char* e = dlerror();
  gLastError = e ? e : "";
}

// The byte order and processor of this program's own image, which a module
// must share.
struct HostImage {
  unsigned char data = 0;
  ElfW(Half) machine = EM_NONE;
};

const HostImage& Host() {
  static const HostImage host = [] {
    HostImage h;
    const ElfW(Ehdr)* own = nullptr;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
          // The first object is the program; its header lies at the start of
          // its first loaded segment, at offset 0.
          for (int k = 0; k < info->dlpi_phnum; ++k) {
            const ElfW(Phdr)& p = info->dlpi_phdr[k];
            if (p.p_type == PT_LOAD && p.p_offset == 0) {
              *static_cast<const ElfW(Ehdr)**>(out) = reinterpret_cast<const ElfW(Ehdr)*>(info->dlpi_addr + p.p_vaddr);
              break;
            }
          }
          return 1;
        },
        &own);
    if (own != nullptr && std::memcmp(own->e_ident, ELFMAG, SELFMAG) == 0) {
      h.data = own->e_ident[EI_DATA];
      h.machine = own->e_machine;
    }
    return h;
  }();
  return host;
}

// 1 when count entries of size bytes from offset lie within a file of size total.
bool Within(uint64_t offset, uint64_t count, uint64_t size, uint64_t total) {
  if (offset > total) return false;
  return count == 0 || (size != 0 && count <= (total - offset) / size);
}

bool HeaderFits(const ElfW(Ehdr)& e, uint64_t total) {
  if (std::memcmp(e.e_ident, ELFMAG, SELFMAG) != 0) return false;
  if (e.e_ident[EI_CLASS] != (sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32)) return false;
  const HostImage& host = Host();
  if (host.machine != EM_NONE && (e.e_ident[EI_DATA] != host.data || e.e_machine != host.machine)) return false;
  if (e.e_type != ET_DYN || e.e_phnum == 0 || e.e_phentsize != sizeof(ElfW(Phdr))) return false;
  if (!Within(e.e_phoff, e.e_phnum, sizeof(ElfW(Phdr)), total)) return false;
  if (e.e_shoff == 0) return true;
  // With more sections than the header can count, e_shnum is 0 and the first
  // section header holds the count: that one header must be there at least.
  return e.e_shentsize == sizeof(ElfW(Shdr)) &&
         Within(e.e_shoff, e.e_shnum == 0 ? 1 : e.e_shnum, sizeof(ElfW(Shdr)), total);
}

// Every segment the loader maps or reads lies within the file.
bool SegmentsFit(int fd, const ElfW(Ehdr)& e, uint64_t total) {
  std::vector<ElfW(Phdr)> headers(e.e_phnum);
  const size_t bytes = headers.size() * sizeof(ElfW(Phdr));
  if (pread(fd, headers.data(), bytes, static_cast<off_t>(e.e_phoff)) != static_cast<ssize_t>(bytes)) return false;
  for (const ElfW(Phdr)& p : headers)
    if (p.p_type != PT_NULL && p.p_type != PT_GNU_STACK && !Within(p.p_offset, p.p_filesz, 1, total)) return false;
  return true;
}

// The object's loaded segment that holds address is executable.
bool InCode(const void* address) {
  struct Search {
    uintptr_t address;
    bool found;
  } search{reinterpret_cast<uintptr_t>(address), false};
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        auto* s = static_cast<Search*>(data);
        for (int k = 0; k < info->dlpi_phnum; ++k) {
          const ElfW(Phdr)& p = info->dlpi_phdr[k];
          const uintptr_t start = info->dlpi_addr + p.p_vaddr;
          if (p.p_type != PT_LOAD || s->address < start || s->address - start >= p.p_memsz) continue;
          s->found = (p.p_flags & PF_X) != 0;
          return 1;
        }
        return 0;
      },
      &search);
  return search.found;
}

// A symbol of that very address that the dynamic table calls anything but a
// function (an object, a thread-local block) is no entry point.
bool NamedAsFunction(const void* address) {
  Dl_info info;
  void* entry = nullptr;
  if (dladdr1(address, &info, &entry, RTLD_DL_SYMENT) == 0 || entry == nullptr || info.dli_saddr != address)
    return true;
  // The low four bits of st_info, in either class.
  const int type = static_cast<const ElfW(Sym)*>(entry)->st_info & 0xf;
  return type == STT_FUNC || type == STT_GNU_IFUNC || type == STT_NOTYPE;
}

}  // namespace

int IsLoadableModuleFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  struct stat st;
  ElfW(Ehdr) header;
  const bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                  pread(fd, &header, sizeof header, 0) == static_cast<ssize_t>(sizeof header) &&
                  HeaderFits(header, static_cast<uint64_t>(st.st_size)) &&
                  SegmentsFit(fd, header, static_cast<uint64_t>(st.st_size));
  ::close(fd);
  return ok ? 1 : 0;
}

ModuleHandle LoadModule(const std::string& path) {
  if (path.empty()) {
    gLastError = "no module name";
    return nullptr;
  }
  // A bare name is looked for along the loader's own search path.
  if (path.find('/') != std::string::npos && !IsLoadableModuleFile(path)) {
    gLastError = path + ": not a complete shared object of this machine";
    return nullptr;
  }
  ModuleHandle module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) Remember();
  return module;
}

void* GetModuleSymbol(ModuleHandle module, const char* name) {
  if (!module || !name) return nullptr;
  dlerror();
  void* symbol = dlsym(module, name);
  if (!symbol) Remember();
  return symbol;
}

void* GetModuleFunction(ModuleHandle module, const char* name) {
  void* symbol = GetModuleSymbol(module, name);
  if (symbol == nullptr || (InCode(symbol) && NamedAsFunction(symbol))) return symbol;
  gLastError = std::string(name) + ": not a function";
  return nullptr;
}

void FreeModule(ModuleHandle module) {
  if (module) dlclose(module);
}

std::string LastModuleError() { return gLastError; }
