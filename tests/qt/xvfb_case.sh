#!/usr/bin/env bash
# Runs a desktop test program (here: one of its cases) on a virtual X server of
# its own. Under ctest -j the cases start side by side: each looks for a free
# server number from a place of its own (taken from its command line, which
# names the case), and xvfb-run -a moves on past a number another server took
# in the meantime. VESKAL_XVFB_SCREEN names a screen other than 1280 x 1024.
set -u
sum=$(printf '%s' "$*" | cksum | cut -d' ' -f1)
exec xvfb-run -a -n $((200 + sum % 700)) -s "-screen 0 ${VESKAL_XVFB_SCREEN:-1280x1024x24}" "$@"
