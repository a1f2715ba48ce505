# Shared by the Windows real-window tests: a private X server (Xvfb) with a window manager
# (openbox) and a Wine prefix of the tests' own, set up so that Wine's windows behave there as on
# a Windows desktop: a Russian Windows with Tahoma (tests/packaging/windows/russian-windows.sh).
#   start_wine_desktop SCRATCH PREFIX    exports DISPLAY, WINEPREFIX, LC_ALL; appends to the
#                                        array pids (SCREEN: the X screen's size, 1280x1024 by
#                                        default; OPENBOX_KEYS=none: the window manager binds
#                                        no key)
# Needs start_xvfb and start_openbox (tests/ui/qt/xvfb.sh).
#   stop_wine_desktop                    ends the prefix's Wine processes, then the X server
#
# Two settings make a screen that the program shows take the keyboard at once, as Windows gives
# a newly shown window of the program in front: openbox lets the program's new windows take the
# focus (by default it refuses it to windows that skip the taskbar, which every screen but the
# title screen does, being owned by it), and Wine lets openbox set the focus directly instead of
# negotiating it (UseTakeFocus=N; otherwise the focus request for a new screen can arrive after
# the one for the screen it replaces, and the focus ends nowhere). A window manager is needed in
# any case: without one, Wine waits two seconds for every window it hides.

source "$(dirname "${BASH_SOURCE[0]}")/../../packaging/windows/russian-windows.sh"

start_wine_desktop() {
    local scratch=$1
    russian_windows_locale || return 1
    export WINEPREFIX=$2 WINEDEBUG=${WINEDEBUG:--all}
    export WINEDLLOVERRIDES="mscoree,mshtml=;winebrowser.exe=d"
    start_xvfb "$scratch/xvfb.log" || return 1
    sed 's#^</applications>#  <application class="*.exe"><focus>yes</focus></application>\n</applications>#' \
        /etc/xdg/openbox/rc.xml >"$scratch/openbox-rc.xml"
    # OPENBOX_KEYS=none: openbox binds no key (Alt+Tab and the like reach the programs).
    if [ "${OPENBOX_KEYS:-}" = none ]; then
        sed -i '/<keyboard>/,/<\/keyboard>/{/<keyboard>/b;/<\/keyboard>/b;d}' "$scratch/openbox-rc.xml"
    fi
    start_openbox "$scratch/openbox.log" --config-file "$scratch/openbox-rc.xml" || return 1
    # The prefix, made on first use (one set-up at a time), with its settings.
    (
        flock 9
        if [ ! -f "$WINEPREFIX/system.reg" ]; then
            wineboot -i >/dev/null 2>&1 || true
            wineserver -w || true
        fi
        add_tahoma "$WINEPREFIX" || exit 1
        wine reg add 'HKCU\Software\Wine\X11 Driver' /v UseTakeFocus /t REG_SZ /d N /f \
            >/dev/null 2>&1
    ) 9>"$WINEPREFIX.lock" || return 1
}

stop_wine_desktop() {
    wineserver -k 2>/dev/null || true
}
