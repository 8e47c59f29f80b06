#!/usr/bin/env bash
# The game folders include only the Windows API headers, the C and C++ standard
# libraries and the game's own headers: never SDL, GL, POSIX or our platform's
# internals. mingw-w64 ships some POSIX headers (unistd.h, dirent.h, pthread.h), so
# the Windows build alone would not notice one; the SDK of Visual C++ would.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
game_dirs=(app input state scene game world overlay audio drive)

windows="windows.h d3d9.h d3dx9.h dinput.h dsound.h mmsystem.h"
c_std="assert.h ctype.h errno.h fenv.h float.h inttypes.h limits.h locale.h math.h setjmp.h
  signal.h stdarg.h stddef.h stdint.h stdio.h stdlib.h string.h time.h uchar.h wchar.h wctype.h"
cxx_std="algorithm any array atomic bitset cassert cctype cerrno cfenv cfloat charconv chrono
  cinttypes climits clocale cmath codecvt complex condition_variable csetjmp csignal cstdarg
  cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype deque exception execution
  filesystem forward_list fstream functional future initializer_list iomanip ios iosfwd iostream
  istream iterator limits list locale map memory memory_resource mutex new numeric optional
  ostream queue random ratio regex scoped_allocator set shared_mutex sstream stack stdexcept
  streambuf string string_view system_error thread tuple type_traits typeindex typeinfo
  unordered_map unordered_set utility valarray variant vector"
allowed=" $(echo $windows $c_std $cxx_std) "

bad=0
while IFS= read -r line; do
  file="${line%%:*}"
  header="$(sed -E 's/^[^#]*#[[:space:]]*include[[:space:]]*[<"]([^>"]+)[>"].*/\1/' <<<"${line#*:}")"
  if grep -q '<' <<<"${line#*:}"; then
    [[ "$allowed" == *" $header "* ]] && continue
    echo "$file: <$header> is not a Windows API or standard header" >&2
  else
    top="${header%%/*}"
    if [[ " ${game_dirs[*]} " == *" $top "* && "$header" == */* && -f "$root/$header" ]]; then
      continue
    fi
    [[ "$header" != */* && -f "$root/$(dirname "$file")/$header" ]] && continue  # same folder
    echo "$file: \"$header\" is not a game header" >&2
  fi
  bad=1
done < <(cd "$root" && grep -HE '^[[:space:]]*#[[:space:]]*include' -r --include='*.h' --include='*.cpp' "${game_dirs[@]}")

[ "$bad" -eq 0 ] && echo "check-game-includes: game folders include only Windows, standard and game headers"
exit "$bad"
