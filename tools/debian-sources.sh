# Debian's source packages of the libraries the game builds itself, pinned to the
# versions of the machine's own -dev packages. Sourced by tools/web/build-libs.sh
# (the page's libraries) and tools/build-window-libs.sh (the window's).
#   sd_pin_sources SRC:BIN...  sets VERSION[SRC] and KEY ("SRC=VERSION;..."); fails,
#                              through `say`, naming a package that is not installed
#   sd_fetch_sources WORK      fetches and unpacks them into WORK/src, once
#   sd_srcdir SRC              the unpacked folder of a source package
declare -A VERSION
KEY=""

sd_pin_sources() {
  local p src bin v
  for p in "$@"; do
    src=${p%%:*} bin=${p#*:}
    v=$(dpkg-query -W -f='${source:Version}' "$bin" 2>/dev/null || true)
    [ -n "$v" ] || { say "the Debian package $bin is not installed (its version pins the source of $src)"; exit 1; }
    VERSION[$src]=$v
    KEY+="$src=$v;"
  done
}

sd_fetch_sources() {
  local work=$1 t src v ok
  SD_SOURCES=$work/src
  [ -f "$work/fetched" ] && return 0
  # A private apt configuration: the machine's own Debian sources as deb-src,
  # with lists of their own, so the machine's apt settings stay as they are.
  local apt=$work/apt
  mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/parts"
  {
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -f "$f" ] || continue
      # Keep the stanzas signed by Debian's own keyring, turned into deb-src.
      awk 'BEGIN{RS=""; ORS="\n\n"} /debian-archive-keyring/ { gsub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f"
    done
  } >"$apt/sources.sources"
  grep -h '^deb ' /etc/apt/sources.list 2>/dev/null | grep -Ei 'debian' | sed 's/^deb /deb-src /' >"$apt/sources.list" || true
  [ -s "$apt/sources.sources" ] || [ -s "$apt/sources.list" ] || { say "no Debian source found in /etc/apt"; exit 1; }
  cp "$apt/sources.sources" "$apt/parts/debian.sources"
  SD_APTOPTS=(-o "Dir::Etc::SourceList=$apt/sources.list" -o "Dir::Etc::SourceParts=$apt/parts"
    -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache" -o "APT::Sandbox::User=root")
  t=$(date +%s)
  rm -rf "$SD_SOURCES" && mkdir -p "$SD_SOURCES"
  apt-get "${SD_APTOPTS[@]}" -q update >"$work/apt-update.log" 2>&1 || { cat "$work/apt-update.log" >&2; exit 1; }
  for src in "${!VERSION[@]}"; do
    sd_fetch_one "$work" "$src" "${VERSION[$src]}" && continue
    # A desktop package older or newer than the archive's sources (a security
    # update): the archive's other versions of it stand in, newest first.
    ok=false
    for v in $(apt-cache "${SD_APTOPTS[@]}" showsrc "$src" 2>/dev/null | awk '/^Version:/{print $2}' | sort -rV -u); do
      if sd_fetch_one "$work" "$src" "$v"; then
        say "$src ${VERSION[$src]} is not in the archive's sources; built from $v"
        ok=true
        break
      fi
    done
    $ok || { tail -20 "$work/apt-source.log" >&2; say "no source of $src could be fetched"; exit 1; }
  done
  touch "$work/fetched"
  say "sources fetched in $(($(date +%s) - t)) s"
}

sd_fetch_one() {  # work source version: false when the archive cannot hand it out whole
  (cd "$1/src" && apt-get "${SD_APTOPTS[@]}" -q source "$2=$3" >>"$1/apt-source.log" 2>&1)
}

sd_srcdir() { find "$SD_SOURCES" -maxdepth 1 -mindepth 1 -type d -name "$1-[0-9]*" | head -1; }
