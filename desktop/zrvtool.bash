# Bash completion for zrvtool: its commands, each command's options and words, and portfolio
# files (.ZRV) where a FILE goes. The commands and their words are read from zrvtool's own
# usage texts (zrvtool --help, zrvtool COMMAND --help), so the completion follows the tool
# that is installed.

_zrvtool_files() {
  local pattern=$1 IFS=$'\n'
  compopt -o filenames 2>/dev/null
  if [ -n "$pattern" ]; then
    COMPREPLY+=($(compgen -d -- "$cur"))
    COMPREPLY+=($(compgen -f -X "!$pattern" -- "$cur"))
  else
    COMPREPLY+=($(compgen -f -- "$cur"))
  fi
}

# What goes in place of a word of a synopsis: a file, one of the words of a choice, or
# nothing that can be guessed (a card number, a date, a price).
_zrvtool_word() {
  case $1 in
    FILE) _zrvtool_files '*.[Zz][Rr][Vv]' ;;
    DATA | PRICES | OUT) _zrvtool_files '' ;;
    *\|*) COMPREPLY+=($(compgen -W "${1//|/ }" -- "$cur")) ;;
  esac
}

_zrvtool() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
  local tool=${COMP_WORDS[0]}
  COMPREPLY=()

  local i=1 command=""
  while [ "$i" -lt "$COMP_CWORD" ]; do
    case ${COMP_WORDS[i]} in
      --locale) i=$((i + 2)) ;;
      --) i=$((i + 1)) ;;
      -*) i=$((i + 1)) ;;
      *) command=${COMP_WORDS[i]}; break ;;
    esac
  done

  if [ -z "$command" ]; then
    if [ "$prev" = --locale ]; then
      COMPREPLY=($(compgen -W "$(locale -a 2>/dev/null | sed 's/\..*//' | sort -u)" -- "$cur"))
    elif [[ $cur == -* ]]; then
      COMPREPLY=($(compgen -W "--locale --help --version --" -- "$cur"))
    else
      COMPREPLY=($(compgen -W "$("$tool" --help 2>/dev/null |
        sed -n 's/^  \([a-z][a-z]*\) .*/\1/p')" -- "$cur"))
    fi
    return 0
  fi

  local synopsis
  synopsis=$("$tool" "$command" --help 2>/dev/null |
    sed -n "1s/^usage: zrvtool \(\[--locale NAME\] \)\{0,1\}\($command \)\{0,1\}//p")
  local -a words operands=()
  read -ra words <<<"$synopsis"
  local n=0 options="" k word
  while [ "$n" -lt "${#words[@]}" ] && [[ ${words[n]} != -* && ${words[n]} != \[-* ]]; do
    word=${words[n]//[\[\]]/}
    operands+=("$word")
    n=$((n + 1))
  done
  for ((k = n; k < ${#words[@]}; k++)); do
    word=${words[k]//[\[\]]/}
    [[ $word == --* ]] && options+=" $word"
  done

  # The value of an option: the word after it in the synopsis.
  for ((k = n; k < ${#words[@]} - 1; k++)); do
    if [ "${words[k]//[\[\]]/}" = "$prev" ] && [[ ${words[k + 1]} != \[* && ${words[k + 1]} != --* ]]; then
      _zrvtool_word "${words[k + 1]//[\[\]]/}"
      return 0
    fi
  done

  local ended="" position=0
  for ((k = i + 1; k < COMP_CWORD; k++)); do
    if [ -z "$ended" ] && [ "${COMP_WORDS[k]}" = -- ]; then
      ended=yes
    elif [ -n "$ended" ] || [[ ${COMP_WORDS[k]} != -* ]]; then
      position=$((position + 1))
    fi
  done
  if [ -z "$ended" ] && [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$options --help --" -- "$cur"))
  elif [ "$position" -lt "${#operands[@]}" ]; then
    _zrvtool_word "${operands[position]}"
  elif [ -z "$ended" ]; then
    COMPREPLY=($(compgen -W "$options" -- "$cur"))
  fi
  return 0
}

complete -F _zrvtool zrvtool
