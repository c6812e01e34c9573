#include "platform/os/modules.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/os/file_system.h"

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

// Refuses place (the module file, or a folder above it) when anyone but root
// and the user running the program could put other code there: its owner is
// someone else, or its group or everyone may write it. A folder with the
// sticky bit lets others add files but not replace or rename ours, and what
// they add is theirs and refused by its owner.
bool OnlyOursToChange(const std::string& place, bool folder, ModuleLoadReport& report) {
  struct stat st;
  report.place = place;
  report.placeIsFolder = folder;
  if (::stat(place.c_str(), &st) != 0) {
    report.refusal = MODULE_MISSING;
    return false;
  }
  if (st.st_uid != 0 && st.st_uid != geteuid()) {
    report.refusal = MODULE_FOREIGN_OWNER;
    report.owner = static_cast<long>(st.st_uid);
    return false;
  }
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0 && !(folder && (st.st_mode & S_ISVTX) != 0)) {
    report.refusal = MODULE_WRITABLE_BY_OTHERS;
    return false;
  }
  return true;
}

// The file after its links, and every folder from it up to the root.
bool TrustedModuleFile(const std::string& path, ModuleLoadReport& report) {
  char real[PATH_MAX];
  if (::realpath(path.c_str(), real) == nullptr) {
    report.refusal = MODULE_MISSING;
    report.place = path;
    return false;
  }
  const std::string file = real;
  if (!OnlyOursToChange(file, false, report)) return false;
  for (std::string folder = FolderOf(file);; folder = FolderOf(folder)) {
    if (!OnlyOursToChange(folder, true, report)) return false;
    if (folder == "/") return true;
  }
}

// What the trial child says through fd until it ends; false when it has not
// ended by the deadline.
bool ReadUntilEnd(int fd, std::chrono::steady_clock::time_point deadline, std::string& said) {
  char chunk[512];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return true;
    if (said.size() < 4096) said.append(chunk, static_cast<size_t>(got));
  }
}

// In the trial child: load the module, say "1" or "0" and the loader's text.
[[noreturn]] void TrialChild(const char* path, int fd) {
  // A fault is what the trial is there to catch: no core file in the job's
  // folder, and no handler of the program's that would outlive it.
  const rlimit none{0, 0};
  ::setrlimit(RLIMIT_CORE, &none);
  for (int s : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGSYS}) ::signal(s, SIG_DFL);
  void* module = ::dlopen(path, RTLD_NOW | RTLD_LOCAL);
  const char* error = module ? nullptr : ::dlerror();
  const std::string said = module ? "1" : std::string("0") + (error ? error : "");
  if (::write(fd, said.data(), said.size()) < 0) _exit(3);
  // No destructors, no buffers of the program's: _exit, not exit.
  _exit(module ? 0 : 1);
}

// Loads path once in a child process: a module the loader faults on or loops
// in ends the child. true when the child loaded it.
bool SurvivesTrialLoad(const std::string& path, ModuleLoadReport& report) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    report.refusal = MODULE_LOAD_FAILED;
    report.detail = std::string("no trial process: ") + std::strerror(errno);
    return false;
  }
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(fds[0]);
    TrialChild(path.c_str(), fds[1]);
  }
  const int forkError = errno;
  ::close(fds[1]);
  std::string said;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(MODULE_TRIAL_SECONDS);
  const bool ended = child > 0 && ReadUntilEnd(fds[0], deadline, said);
  ::close(fds[0]);
  if (child < 0) {
    report.refusal = MODULE_LOAD_FAILED;
    report.detail = std::string("no trial process: ") + std::strerror(forkError);
    return false;
  }
  if (!ended) ::kill(child, SIGKILL);
  int status = 0;
  pid_t reaped;
  while ((reaped = ::waitpid(child, &status, 0)) < 0 && errno == EINTR) {
  }
  if (ended && !said.empty() && said[0] == '1') return true;
  report.place = path;
  if (!ended) {
    report.refusal = MODULE_HUNG_IN_TRIAL;
  } else if (reaped == child && WIFSIGNALED(status)) {
    report.refusal = MODULE_CRASHED_IN_TRIAL;
    report.signal = WTERMSIG(status);
  } else {
    report.refusal = MODULE_LOAD_FAILED;
    report.detail = !said.empty() && said[0] == '0' ? said.substr(1)
                    : reaped == child && WIFEXITED(status)
                        ? "the trial load ended with code " + std::to_string(WEXITSTATUS(status))
                        : std::string("the trial load ended without a word");
  }
  return false;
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

ModuleHandle LoadModule(const std::string& path, ModuleLoadReport* report) {
  ModuleLoadReport local;
  ModuleLoadReport& r = report ? *report : local;
  r = ModuleLoadReport{};
  if (path.empty()) {
    r.refusal = MODULE_MISSING;
    gLastError = "no module name";
    return nullptr;
  }
  if (path.find('/') == std::string::npos) {
    ModuleHandle module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
      Remember();
      r.refusal = MODULE_MISSING;
    }
    return module;
  }
  if (!TrustedModuleFile(path, r)) {
    gLastError = path + (r.refusal == MODULE_MISSING ? ": not found" : ": not trusted (" + r.place + ")");
    return nullptr;
  }
  r.place = path;
  if (!IsLoadableModuleFile(path)) {
    r.refusal = MODULE_INCOMPLETE;
    gLastError = path + ": not a complete shared object of this machine";
    return nullptr;
  }
  // A module the program holds already is not mapped again: no trial needed.
  if (ModuleHandle held = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD)) return held;
  if (!SurvivesTrialLoad(path, r)) {
    gLastError = path + ": failed its trial load";
    return nullptr;
  }
  ModuleHandle module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    Remember();
    r.refusal = MODULE_LOAD_FAILED;
    r.detail = gLastError;
  }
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
