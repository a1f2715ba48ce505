#!/usr/bin/env bash
# Every reason the quiz ends before its title screen is shown in a message window, not only said
# on standard error, which a start from the desktop menu leads nowhere: a results folder the
# menu's launcher names that does not exist and cannot be made, a damaged key file, a damaged
# riddle set. Standard error says the message's text, as before, a message
# window titled with the program's name shows and no screen, and once the window is closed the
# program ends with status 1. The window's text is read from it (copied with Ctrl+C). Without a
# display the line alone is said, as ever.
source "$(dirname "$0")/gui-lib.sh"
start_desktop

# The launcher finds the programs on PATH, as installed.
chmod 0755 "$scratch"
bin=$scratch/bin
mkdir -p "$bin"
install -m 0755 "$ERUDION" "$bin/erudion"
install -m 0755 "$SOURCE_DIR/packaging/erudion-launcher" "$bin/erudion-launcher"
# Run as an ordinary user, who may not make a folder in a folder of root's: by root, as nobody.
user_home=$scratch/user-home
mkdir -p "$user_home"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
    chown 65534:65534 "$user_home"
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
chmod 0700 "$user_home"

# Runs COMMAND... in folder $1 as the ordinary user, with the display; waits for the message
# window, checks the line on standard error against $2 (a pattern), closes the window and expects
# status 1.
check_start_message() {
    local dir=$1 expected=$2 log=$scratch/start.log box said
    shift 2
    (cd "$dir" && exec "${as_user[@]}" env HOME="$user_home" XDG_RUNTIME_DIR="$user_home" \
        PATH="$bin:$PATH" "$@") >"$log" 2>&1 &
    erudion_pid=$!
    pids+=($erudion_pid)
    box=$(new_box 20)
    [ -z "$(window_of Form1)" ] || fail "the title screen showed: $*"
    check_normal "$box"
    [ "$(message_boxes | wc -l)" -eq 1 ] || fail "more than one message: $*"
    said=$(cat "$log")
    [[ $said == $expected ]] || fail "standard error says '$said', not '$expected'"
    # The window says the same, word for word (its lines broken where standard error may join
    # them with a space), under the program's name.
    shown=$(box_text "$box")
    title=$(sed -n 2p <<<"$shown")
    body=$(sed -n '4,$p' <<<"$shown" | sed '/^-\{5,\}$/,$d' | tr '\n' ' ')
    [ "$title" = erudion ] || fail "the message window is titled '$title'"
    [ -n "$body" ] && [[ "$(tr '\n' ' ' <"$log")" == *"erudion: $body"* ]] ||
        fail "the message window says '$body', standard error '$said'"
    close_box "$box"
    wait_exit_status 1
    echo "ok: $said"
}

# The menu's results folder does not exist, and the user may not make it.
locked=$scratch/locked
mkdir -m 0755 "$locked"
missing=$locked/results
check_start_message "$user_home" \
    "erudion: В папку результатов «$missing» нельзя записать файл: File not found. Без неё результаты не сохранятся, и программа закрывается." \
    env ERUDION_RESULTS_DIR="$missing" erudion-launcher
[ ! -e "$missing" ] || fail "the folder was made"

# A damaged key file in the results folder.
keyed=$scratch/keyed
mkdir -m 0777 "$keyed"
echo "this is no digest" >"$keyed/erudion-master.key"
check_start_message "$keyed" \
    "erudion: Файл ключа erudion-master.key повреждён: в нём нет свёртки ответа мастера."$'\n'"Эрудион не запускается: без этого файла действовал бы ответ мастера по умолчанию. Задайте ответ заново командой «erudion --set-master-answer» в папке результатов или удалите файл." \
    erudion

# A riddle set whose picture of stage 7 does not decode.
set_dir=$scratch/damaged-set
make_riddle_set "$set_dir" "Осенний тур"
chmod -R a+rwX "$set_dir"
printf '\xff\xd8\xff\xe0 this is no picture' >"$set_dir/riddles/stage07.jpg"
check_start_message "$set_dir" \
    "*erudion: Набор загадок в папке «riddles» не может быть использован. stage07.jpg: это не картинка JPEG, которую можно показать (*). Эрудион закрывается, ничего не записав." \
    erudion

# No display: the lines alone, status 1, as before.
status=0
out=$(cd "$keyed" && env -u DISPLAY -u WAYLAND_DISPLAY "$ERUDION" 2>&1 </dev/null) || status=$?
[ "$status" -eq 1 ] || fail "without a display the status is $status"
[ "$(printf '%s\n' "$out" | wc -l)" -eq 3 ] && [[ $out == "erudion: Файл ключа "*"дисплея"* ]] ||
    fail "without a display: $out"
echo "every start that ends before the title screen shows its message in a window"
