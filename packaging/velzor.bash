# bash completion of velzor's options. The options come from `velzor --help`, so the list
# follows the program; the values of --link and the files and directories of the others are
# completed as such.
_velzor() {
  local word cur lead="" i
  # bash splits "--link=z" at "=" (and ":", COMP_WORDBREAKS): the option is read from the whole
  # word typed, and each reply is cut to what follows the last of those characters, the part
  # bash replaces.
  word="${COMP_WORDS[COMP_CWORD]}"
  cur="${COMP_LINE:0:COMP_POINT}"
  cur="${cur##*[[:space:]]}"
  [[ "$cur" == *"$word" ]] || cur="$word"
  _velzor_replies "$cur"
  for ((i = ${#cur} - 1; i >= 0; i--)); do
    [[ "$COMP_WORDBREAKS" == *"${cur:i:1}"* ]] && { lead="${cur:0:i+1}"; break; }
  done
  [ -n "$lead" ] && COMPREPLY=("${COMPREPLY[@]#"$lead"}")
  return 0
}

_velzor_replies() {
  local cur="$1"
  case "$cur" in
    --link=*)
      COMPREPLY=($(compgen -P "--link=" -W "sim zero ones ppdev ppdev:/dev/parport0 ioport ioport:0x378" -- "${cur#--link=}"))
      return ;;
    --drive=?=*)
      COMPREPLY=($(compgen -P "${cur:0:10}" -d -- "${cur:10}"))
      compopt -o nospace 2>/dev/null
      return ;;
    --script=* | --log=* | --record=* | --init=* | --config=* | --web-token-file=* | --serial=?=*)
      local option="${cur%%=*}="
      [[ "$cur" == --serial=?=* ]] && option="${cur:0:11}"
      COMPREPLY=($(compgen -P "$option" -f -- "${cur#"$option"}"))
      compopt -o nospace -o filenames 2>/dev/null
      return ;;
  esac
  local options
  options="$("${COMP_WORDS[0]}" --no-config --help 2>/dev/null | grep -o -- '--[a-z-]*=\?' | sort -u)"
  COMPREPLY=($(compgen -W "$options" -- "$cur"))
  [[ "${COMPREPLY[0]:-}" == *= ]] && compopt -o nospace 2>/dev/null
}
complete -F _velzor velzor
