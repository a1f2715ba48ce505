# Sourced by every script that runs the Windows programs under Wine for the tests, so that each
# test meets what a school's PC has: a Russian Windows (code page 1251, Russian user settings)
# with the font Tahoma.
#
#   russian_windows_locale       exports LC_ALL=ru_RU.UTF-8, from which Wine takes its code page
#                                and languages; fails, saying so, where that locale is not
#                                generated (scripts/build-windows.sh generates it)
#   add_tahoma PREFIX [CMD...]   copies Tahoma from fonts-wine into the prefix's Fonts folder if it
#                                is not there yet; CMD runs the copy (as the prefix's user)
#
# Wine 8 as Debian 12 packages it does not give programs the fonts of fonts-wine
# (/usr/share/wine/fonts): in a prefix of its own making there is no Tahoma, in any locale, and
# "Tahoma" is matched by the nearest font the system has, DejaVu Sans, which is wider. Copied into
# C:\windows\Fonts, as Windows has it, it is found; its code pages include 1251, so in a Russian
# prefix a font asked for with DEFAULT_CHARSET comes out as Tahoma with its Cyrillic letters, as on
# a Russian Windows.

russian_windows_locale() {
    if ! locale -a 2>/dev/null | grep -qix 'ru_RU\.utf-\?8'; then
        echo "The Windows tests run Wine as a Russian Windows, in the locale ru_RU.UTF-8," \
            "which is not generated here (bash scripts/build-windows.sh generates it)" >&2
        return 1
    fi
    export LC_ALL=ru_RU.UTF-8
}

add_tahoma() {
    local prefix=$1 file copy
    shift
    for file in tahoma.ttf tahomabd.ttf; do
        [ -f "$prefix/drive_c/windows/Fonts/$file" ] && continue
        if [ ! -f "/usr/share/wine/fonts/$file" ]; then
            echo "No /usr/share/wine/fonts/$file: the Windows tests need Tahoma (Debian's package" \
                "fonts-wine)" >&2
            return 1
        fi
        # Whole or not at all: a program starting meanwhile reads the folder's fonts.
        copy="$prefix/.$file.$$"
        "$@" cp "/usr/share/wine/fonts/$file" "$copy"
        "$@" mv -f "$copy" "$prefix/drive_c/windows/Fonts/$file"
    done
}
