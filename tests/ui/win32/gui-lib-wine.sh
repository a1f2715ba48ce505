# The real-window test steps of tests/ui/qt/gui-lib.sh, for erudion.exe under Wine: the same steps
# a person takes, on a desktop set up by wine-desktop.sh.
# Needs: ERUDION (erudion.exe), KEYWORDS (prints a stage's keyword), WINE_PREFIX.
source "$(dirname "${BASH_SOURCE[0]}")/../qt/gui-lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/wine-desktop.sh"
: "${WINE_PREFIX:?WINE_PREFIX: the Wine prefix of the real-window tests}"

# Wine's JPEG decoder rounds differently from libjpeg-turbo: up to about 40 of 255 on a few
# percent of the pixels (the start-up bench's probe allows as much).
picture_fuzz=20

# Wine's Windows Imaging Component decodes the whole picture to tell its header: a set's
# pictures are looked at only as they are decoded, after the title screen.
headers_before_title=no

cleanup() {
    stop_wine_desktop
    stop_own "${pids[@]}"
    wait 2>/dev/null || true
    rm -rf "$scratch"
}

start_desktop() {
    start_wine_desktop "$scratch" "$WINE_PREFIX" || fail "no desktop"
    setxkbmap -layout us
}

# Starts erudion.exe in its own working directory ($1), through the commands given after it;
# its pid (Wine's process for it) in $erudion_pid.
start_erudion() {
    mkdir -p "$1"
    : >"$scratch/screens"
    (cd "$1" && exec "${@:2}" wine "$ERUDION") >"$1/erudion.log" 2>&1 &
    erudion_pid=$!
    pids+=($erudion_pid)
}

# Whether a caption is that of the screen: stage screens show the clock.
caption_fits() {
    case $1 in
        Form1) [ "$2" = "Эрудион 2012" ] ;;
        Form2) [ "$2" = "Регистрация участника (команды)" ] ;;
        Form23) [ "$2" = "Эрудион завершен!" ] ;;
        FormResume) [ "$2" = "Прерванный забег" ] ;;
        FormExtraTime) [ "$2" = "Дополнительное время" ] ;;
        *) is_clock "$2" ;;
    esac
}

# The viewable window of a screen ("Form6"), or nothing. Wine gives the windows no role, so a
# screen is known by its caption when it first shows, and by its window from then on (a stage
# screen is the clock window not yet known as another stage's).
window_of() {
    local form=$1 w known
    known=$(awk -v f="$form" '$1 == f {print $2}' "$scratch/screens")
    if [ -n "$known" ]; then
        xwininfo -id "$known" 2>/dev/null | grep -q 'Map State: IsViewable' && echo "$known"
        return 0
    fi
    for w in $(xdotool search --onlyvisible --classname '^erudion\.exe$' 2>/dev/null || true); do
        awk '{print $2}' "$scratch/screens" | grep -qx "$w" && continue
        if caption_fits "$form" "$(xdotool getwindowname "$w" 2>/dev/null)"; then
            echo "$form $w" >>"$scratch/screens"
            echo "$w"
            return 0
        fi
    done
}

# Russian text is typed on the Russian layout alone (a letter missing from the layout would be
# typed through a remapped key, which Wine does not follow). Wine reads the new layout when the X
# server announces it: the keys wait a moment for that, on a busy machine too.
type_text() {
    if LC_ALL=C grep -q '[^ -~]' <<<"$1"; then
        setxkbmap -layout ru
        sleep 0.3
        xdotool type --delay 25 --clearmodifiers -- "$1"
        sleep 0.1
        setxkbmap -layout us
        sleep 0.3
    else
        xdotool type --delay 25 --clearmodifiers -- "$1"
    fi
}

# The window as the window system has it: its size (Wine's X window is the client area) and
# the title-bar buttons asked for (_MOTIF_WM_HINTS decorations: 0x8 title, 0x10 window menu,
# 0x20 minimise, 0x40 maximise).
#   check_frame WINDOW WIDTHxHEIGHT yes|no(window menu)
check_frame() {
    local w=$1 size=$2 menu=$3 actual hints decorations
    actual=$(xwininfo -id "$w" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h}')
    [ "$actual" = "$size" ] || fail "window $w is $actual, not $size"
    hints=$(xprop -id "$w" _MOTIF_WM_HINTS | sed -n 's/.*= //p')
    [ -n "$hints" ] || fail "window $w has no title-bar hints"
    decorations=$(($(cut -d, -f3 <<<"$hints")))
    [ $((decorations & 0x8)) -ne 0 ] || fail "window $w has no title bar"
    [ $((decorations & 0x60)) -eq 0 ] || fail "window $w offers minimise or maximise"
    if [ "$menu" = yes ]; then
        [ $((decorations & 0x10)) -ne 0 ] || fail "window $w has no window menu"
    else
        [ $((decorations & 0x10)) -eq 0 ] || fail "window $w has a window menu"
    fi
}

# Each screen as the whole-run steps meet it: its size and title-bar buttons as X has them,
# owned by the title window (no taskbar entry of its own), centred on the work area.
screen_shown() {
    local title
    title=$(awk '$1 == "Form1" {print $2}' "$scratch/screens")
    case $2 in
        Form1) check_frame "$1" 854x588 no ;;
        Form2) check_frame "$1" 436x159 no ;;
        Form6) check_frame "$1" 854x668 yes ;;  # stage 4: window menu and close box
        FormResume) check_frame "$1" 460x236 no ;;
        *) check_frame "$1" 854x668 no ;;
    esac
    if [ "$2" = Form1 ]; then check_owner "$1" ""; else check_owner "$1" "$title"; fi
    check_centred "$1"
    check_icon "$1"
}
