// Tests of what a user may not write, run where the tests run as root, whom no
// file or folder refuses: the check then runs in a child process that has
// become the user nobody.
#pragma once
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

// Runs check as a user who may not write a file of mode 0444, nor into a
// folder of mode 0555 or one of root's of mode 0755: the tests' own user, or
// under root a child process that has become the user nobody. The check's
// result, 0..99; -1 when the child did not end by itself.
inline int AsUserWithoutWriteRight(const std::function<int()>& check) {
  if (geteuid() != 0) return check();
  const pid_t child = fork();
  if (child == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(100);
    _exit(check());
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}
