; Installer of Эрудион for Windows, built with makensis by the `windows-installer` target:
;   makensis -DVERSION=1.0.0 -DARCH=x64 -DSTAGE=<folder with the files> -DOUTFILE=<setup.exe>
;            [-DICON=<erudion.ico>] installer.nsi
; Installs for all users (asks for administrator rights), asks for the results folder (default
; "Эрудион" in the public documents, which every user of the PC may write to), and makes the
; shortcuts «Эрудион» in the Start menu and on the desktop with that folder as their working
; folder, so the quiz writes its results files there. The uninstaller removes the programs and
; shortcuts and never touches the results folder.
; Silent install: setup.exe /S [/RESULTS=<folder>] [/D=<program folder>]  (/D must come last).

Unicode true
!if "${ARCH}" == "x64"
  Target amd64-unicode
!else
  Target x86-unicode
!endif
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestSupportedOS all

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"

!define PRODUCT "Эрудион"
!define REGKEY "Software\Erudion"
!define UNINSTKEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Erudion"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
!if "${ARCH}" == "x64"
  InstallDir "$PROGRAMFILES64\Erudion"
!else
  InstallDir "$PROGRAMFILES\Erudion"
!endif
BrandingText "${PRODUCT} ${VERSION}"
VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1049 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1049 "FileDescription" "Установка ${PRODUCT}"
VIAddVersionKey /LANG=1049 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1049 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1049 "LegalCopyright" "Команда Эрудиона"

Var ResultsDir

!ifdef ICON
  !define MUI_ICON "${ICON}"
  !define MUI_UNICON "${ICON}"
!endif
!define MUI_ABORTWARNING

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY

!define MUI_PAGE_HEADER_TEXT "Папка результатов"
!define MUI_PAGE_HEADER_SUBTEXT "Куда Эрудион будет записывать результаты."
!define MUI_DIRECTORYPAGE_TEXT_TOP "Каждый участник оставляет строку в файле res_<номер школы>.txt в этой папке. Ярлыки «Эрудион» запускают программу в ней. Папка может быть и общей сетевой папкой. При удалении программы папка и файлы результатов остаются."
!define MUI_DIRECTORYPAGE_TEXT_DESTINATION "Папка результатов"
!define MUI_DIRECTORYPAGE_VARIABLE $ResultsDir
!define MUI_DIRECTORYPAGE_VERIFYONLEAVE
!insertmacro MUI_PAGE_DIRECTORY

!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\README-ru.txt"
!define MUI_FINISHPAGE_SHOWREADME_TEXT "Показать инструкцию для организаторов"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "Russian"

Function .onInit
  SetShellVarContext all
  ; The x64 installer has no check for 32-bit Windows: it is a 64-bit program itself, which
  ; 32-bit Windows does not start at all (it says the program cannot run on this PC). The guide
  ; names the x86 installer for those PCs; it installs the 32-bit programs, on 64-bit Windows too.
  !if "${ARCH}" == "x64"
    SetRegView 64
  !endif
  ; The folder chosen at an earlier installation, else "Эрудион" in the public documents.
  ReadRegStr $ResultsDir HKLM "${REGKEY}" "ResultsDir"
  ${If} $ResultsDir == ""
    StrCpy $ResultsDir "$DOCUMENTS\${PRODUCT}"
  ${EndIf}
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/RESULTS=" $1
  ${IfNot} ${Errors}
  ${AndIf} $1 != ""
    StrCpy $ResultsDir $1
  ${EndIf}
FunctionEnd

Section "Эрудион"
  SetOutPath "$INSTDIR"
  File "${STAGE}/erudion.exe"
  File "${STAGE}/erudion-standings.exe"
  File "${STAGE}/erudion-riddles.exe"
  File "${STAGE}/README-ru.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateDirectory "$ResultsDir"
  ; Every pupil's account appends to the same files: the local group Users (by its SID, which
  ; is the same in every language) may change what is in the folder.
  nsExec::Exec '"$SYSDIR\icacls.exe" "$ResultsDir" /grant *S-1-5-32-545:(OI)(CI)M'
  Pop $0
  WriteRegStr HKLM "${REGKEY}" "ResultsDir" "$ResultsDir"
  WriteRegStr HKLM "${REGKEY}" "InstallDir" "$INSTDIR"

  ; A shortcut's working folder is the output folder at the time it is made.
  SetOutPath "$ResultsDir"
  CreateShortCut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\erudion.exe" "" "$INSTDIR\erudion.exe" 0
  CreateShortCut "$DESKTOP\${PRODUCT}.lnk" "$INSTDIR\erudion.exe" "" "$INSTDIR\erudion.exe" 0
  CreateShortCut "$SMPROGRAMS\${PRODUCT} - таблица мест.lnk" "$INSTDIR\erudion-standings.exe" \
      "" "$INSTDIR\erudion-standings.exe" 0 SW_SHOWNORMAL "" "Сводит результаты в этой папке в таблицу мест"
  CreateShortCut "$SMPROGRAMS\${PRODUCT} - табло.lnk" "$INSTDIR\erudion-standings.exe" "--live" \
      "$INSTDIR\erudion-standings.exe" 0 SW_SHOWNORMAL "" "Табло для проектора: этапы и время команд во время соревнования"
  SetOutPath "$INSTDIR"

  WriteRegStr HKLM "${UNINSTKEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTKEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTKEY}" "DisplayIcon" "$INSTDIR\erudion.exe"
  WriteRegStr HKLM "${UNINSTKEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTKEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTKEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTKEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTKEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKLM "${UNINSTKEY}" "EstimatedSize" $0
SectionEnd

Function un.onInit
  SetShellVarContext all
  !if "${ARCH}" == "x64"
    SetRegView 64
  !endif
FunctionEnd

; Removes exactly what the installer put in place. The results folder and every file in it stay.
Section "Uninstall"
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  Delete "$SMPROGRAMS\${PRODUCT} - таблица мест.lnk"
  Delete "$SMPROGRAMS\${PRODUCT} - табло.lnk"
  Delete "$DESKTOP\${PRODUCT}.lnk"
  Delete "$INSTDIR\erudion.exe"
  Delete "$INSTDIR\erudion-standings.exe"
  Delete "$INSTDIR\erudion-riddles.exe"
  Delete "$INSTDIR\README-ru.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTKEY}"
  DeleteRegKey HKLM "${REGKEY}"
SectionEnd
