#!/usr/bin/env bash
# A warning the program raises by itself during a run leaves the keyboard to the team. The results
# folder turns read-only once the title screen shows (so the run's journal cannot be written), and
# the run is started: at the clock's first tick the program says so while the team is typing the
# stage-1 keyword, two words. Its notice shows without taking the focus: the space and every
# letter after it land in the answer box (a message box would take them, and the space would
# close it), the keyword passes the stage, and the notice stays until its OK is clicked. With the
# folder writable again, «Выход» writes the run's line. Run as an ordinary user: by root, as user
# nobody, as root may write anywhere.
source "$(dirname "$0")/gui-lib.sh"
start_desktop

prepare_user_start owned
start_as_user "$folder.log"

title=$(wait_screen Form1)
chmod 0555 "$folder"
click "$title" 291 545  # «Регистрация»
form2=$(wait_screen Form2)
type_text "Орлова Вера"
press Tab
type_text "27"
click "$form2" 162 124  # «Пройти эрудион»
w=$(wait_screen Form3)
type_text "графический"
notice=$(wait_notice 20)
type_text " редактор"
active=$(xprop -root _NET_ACTIVE_WINDOW)
[[ $active == *"# $(printf '0x%x' "$w")" ]] || fail "the notice took the focus: $active"
press Tab space  # to «Далее», and press it
w=$(wait_screen Form4)
normal "$notice" || fail "a key closed the notice"
[ "$(message_boxes)" = "$notice" ] || fail "a message box opened: $(message_boxes | tr '\n' ' ')"
close_notice "$notice"
[[ $(xprop -root _NET_ACTIVE_WINDOW) == *"# $(printf '0x%x' "$w")" ]] ||
    fail "closing the notice took the focus from stage 2"
chmod 0755 "$folder"
click "$w" 785 24  # «Выход»
answer_message
wait_exit
line=$(iconv -f CP1251 -t UTF-8 "$folder/res_27.txt")
[[ $line =~ ^"Орлова Вера    27  Этап №2  Время:00:00:0"[0-9]"   досрочно"$'\r'$ ]] ||
    fail "results line: $line"
echo "the journal's warning during typing: every key in the answer box, the stage passed"
