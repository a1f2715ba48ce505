# Sourced by the installer's tests on a desktop (installer_test.sh, installer_interactive_test.sh)
# with their arguments SETUP.exe PREFIX: a Wine desktop (tests/ui/win32/gui-lib-wine.sh) on a
# new prefix every time, a PC the quiz was never installed on, and where an installation puts
# things: drive_c, program_dir, results_dir (the default one), start_menu, desktop.
SETUP=$(realpath "$1")
export WINE_PREFIX=$(realpath -m "$2")
export ERUDION=$SETUP KEYWORDS=/bin/false  # gui-lib wants both; the program is the installed one
source "$(dirname "${BASH_SOURCE[0]}")/../../ui/win32/gui-lib-wine.sh"

rm -rf "$WINE_PREFIX"
start_desktop
drive_c=$WINEPREFIX/drive_c
program_dir="$drive_c/Program Files/Erudion"
results_dir="$drive_c/users/Public/Documents/Эрудион"
start_menu="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs"
desktop="$drive_c/users/Public/Desktop"
