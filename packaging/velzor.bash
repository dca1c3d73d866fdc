# bash completion of velzor's options. The options come from `velzor --help`, so the list
# follows the program; the values of --link and the files and directories of the others are
# completed as such.
_velzor() {
  local cur
  cur="${COMP_WORDS[COMP_CWORD]}"
  case "$cur" in
    --link=*)
      COMPREPLY=($(compgen -P "--link=" -W "sim zero ones ppdev ppdev:/dev/parport0 ioport ioport:0x378" -- "${cur#--link=}"))
      return ;;
    --drive=?=*)
      COMPREPLY=($(compgen -P "${cur:0:10}" -d -- "${cur:10}"))
      compopt -o nospace 2>/dev/null
      return ;;
    --script=* | --log=* | --record=* | --init=* | --config=* | --serial=?=*)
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
