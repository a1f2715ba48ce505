#!/usr/bin/env bash
# erudion.exe under Wine: every reason it ends before its title screen is shown in a message
# box with its very text (read from the box by the system's own means, MessageText.cpp): a
# results folder that cannot be entered, a damaged key file, a riddle set with a file that is no
# picture at all (one that only its decoding refuses is refused after the title screen:
# riddle_set.sh). No screen shows, and once the box is closed the program ends with status 1.
# Needs also: MESSAGE_TEXT (erudion-test-message-text.exe).
source "$(dirname "$0")/gui-lib-wine.sh"
start_desktop

# check_start_message FOLDER EXPECTED [ARGUMENTS...]: starts the program in FOLDER with the
# arguments; the box's title is the program's name and its text matches EXPECTED (a pattern).
check_start_message() {
    local dir=$1 expected=$2 read=$scratch/message.txt box text
    shift 2
    (cd "$dir" && exec wine "$ERUDION" "$@") >"$scratch/start.log" 2>&1 &
    erudion_pid=$!
    pids+=($erudion_pid)
    wine "$MESSAGE_TEXT" >"$read" 2>/dev/null || fail "no message box showed: $*"
    [ "$(head -n 1 "$read" | tr -d '\r')" = erudion ] || fail "the box's title: $(head -n 1 "$read")"
    text=$(tail -n +2 "$read" | tr -d '\r')
    [[ $text == $expected ]] || fail "the box says '$text', not '$expected'"
    [ -z "$(window_of Form1)" ] || fail "the title screen showed: $*"
    box=$(new_box 20)
    close_box "$box"
    wait_exit_status 1
    echo "ok: $(printf '%s' "$text" | head -n 1)"
}

check_start_message "$scratch" \
    "В папку результатов «missing-folder» нельзя записать файл: File not found."$'\n'"Без неё результаты не сохранятся, и программа закрывается." \
    --results-folder missing-folder

keyed=$scratch/keyed
mkdir -p "$keyed"
echo "this is no digest" >"$keyed/erudion-master.key"
check_start_message "$keyed" \
    "Файл ключа erudion-master.key повреждён: в нём нет свёртки ответа мастера."$'\n'"Эрудион не запускается: без этого файла действовал бы ответ мастера по умолчанию. Задайте ответ заново командой «erudion --set-master-answer» в папке результатов или удалите файл."

set_dir=$scratch/damaged-set
make_riddle_set "$set_dir" "Осенний тур"
printf 'this is no picture' >"$set_dir/riddles/stage07.jpg"
check_start_message "$set_dir" \
    "Набор загадок в папке «riddles» не может быть использован."$'\n'"stage07.jpg: это не картинка JPEG, которую можно показать (*)."$'\n'"Эрудион закрывается, ничего не записав."
echo "every start of erudion.exe that ends before the title screen shows its message in a box"
