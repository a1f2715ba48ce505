; Installer of Эрудион for Windows, built with makensis by the `windows-installer` target:
;   makensis -DVERSION=1.0.0 -DARCH=x64 -DSTAGE=<folder with the files> -DOUTFILE=<setup.exe>
;            [-DICON=<erudion.ico>] installer.nsi
; Installs for all users (asks for administrator rights), asks for the results folder (default
; "Эрудион" in the public documents, which every user of the PC may write to), and makes the
; shortcuts «Эрудион» in the Start menu and on the desktop with that folder as their working
; folder, so the quiz writes its results files there. The uninstaller removes the programs and
; shortcuts and never touches the results folder.
; Silent install: setup.exe /S [/RESULTS=<folder>] [/EXAM] [/D=<program folder>]  (/D must come
; last). Exam mode (the quiz holds the screen: HKLM\Software\Erudion\Exam = 1) is the checkbox
; under the results folder, or /EXAM; without either an earlier installation's choice stays.
; Nothing is changed until the results folder is there and takes a file, the program folder
; takes a file and no program of an earlier installation is running; the shortcuts, registry keys
; and the uninstaller come only after every program file has landed. An installation that cannot
; be completed puts back what was there, says why (a message, and the log %TEMP%\erudion-setup.log
; that every run writes) and exits with 2, silent or not; a completed one exits with 0.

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
!define LOGFILE "erudion-setup.log"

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
Var Log          ; the log's handle
Var Failure      ; why the installation cannot be completed; empty while it can
Var MadeResults  ; 1 when this installation created the results folder
Var MadeInstDir  ; 1 when it created the program folder
Var Fresh        ; 1 when no earlier installation's quiz is in the program folder
Var Copied       ; 1 once the new files are being written
Var Exam         ; 1: exam mode for every start of the quiz on this PC
Var ExamBox      ; the checkbox of exam mode on the results folder's page

!ifdef ICON
  !define MUI_ICON "${ICON}"
  !define MUI_UNICON "${ICON}"
!endif
!define MUI_ABORTWARNING
!define MUI_CUSTOMFUNCTION_ABORT UserAbort

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY

!define MUI_PAGE_HEADER_TEXT "Папка результатов"
!define MUI_PAGE_HEADER_SUBTEXT "Куда Эрудион будет записывать результаты."
!define MUI_DIRECTORYPAGE_TEXT_TOP "Каждый участник оставляет строку в файле res_<номер школы>.txt в этой папке. Ярлыки «Эрудион» запускают программу в ней. Папка может быть и общей сетевой папкой. При удалении программы папка и файлы результатов остаются."
!define MUI_DIRECTORYPAGE_TEXT_DESTINATION "Папка результатов"
!define MUI_DIRECTORYPAGE_VARIABLE $ResultsDir
!define MUI_DIRECTORYPAGE_VERIFYONLEAVE
!define MUI_PAGE_CUSTOMFUNCTION_SHOW ResultsPageShow
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE ResultsPageLeave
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
  ; Exam mode as an earlier installation left it, else off; /EXAM switches it on.
  ReadRegDWORD $Exam HKLM "${REGKEY}" "Exam"
  ${If} $Exam != 1
    StrCpy $Exam 0
  ${EndIf}
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/EXAM" $1
  ${IfNot} ${Errors}
    StrCpy $Exam 1
  ${EndIf}
  ClearErrors
  ${GetOptions} $0 "/RESULTS=" $1
  ${IfNot} ${Errors}
  ${AndIf} $1 != ""
    StrCpy $ResultsDir $1
  ${EndIf}
FunctionEnd

; A line in the log and in the installation's details.
!macro Note text
  FileWriteUTF16LE $Log "${text}$\r$\n"
  DetailPrint "${text}"
!macroend

; The results folder, made if it is not there, must take a file: a name that is taken by a file,
; a drive the PC does not have or a folder this account may not write to is refused ($Failure
; says why). The probe is a new file of a name of its own (GetTempFileName creates it, never
; opening one that is there), removed at once; Wine's GetTempFileName answers a name even where
; it could create none, so the file itself is looked for.
Function PrepareResultsDir
  StrCpy $Failure ""
  ${If} $ResultsDir == ""
    StrCpy $Failure "Не указана папка результатов."
    Return
  ${EndIf}
  ${IfNot} ${FileExists} "$ResultsDir\*.*"
    ${If} ${FileExists} "$ResultsDir"
      StrCpy $Failure "Папка результатов «$ResultsDir» не создана: это имя занято файлом."
      Return
    ${EndIf}
    ClearErrors
    CreateDirectory "$ResultsDir"
    ${If} ${Errors}
    ${OrIfNot} ${FileExists} "$ResultsDir\*.*"
      StrCpy $Failure "Папку результатов «$ResultsDir» не удалось создать (нет такого диска или нет доступа)."
      Return
    ${EndIf}
    StrCpy $MadeResults 1
  ${EndIf}
  ClearErrors
  GetTempFileName $0 "$ResultsDir"
  ${If} ${Errors}
  ${OrIf} $0 == ""
  ${OrIfNot} ${FileExists} $0
    StrCpy $Failure "В папку результатов «$ResultsDir» нельзя записать файл."
    Call UndoResultsDir
    Return
  ${EndIf}
  Delete $0
FunctionEnd

; Removes the results folder if this installation made it and nothing is in it.
Function UndoResultsDir
  ${If} $MadeResults == 1
    RMDir "$ResultsDir"
    StrCpy $MadeResults 0
  ${EndIf}
FunctionEnd

; The checkbox of exam mode, under the folder's box on the results folder's page.
Function ResultsPageShow
  FindWindow $0 "#32770" "" $HWNDPARENT
  System::Call 'user32::CreateWindowExW(i 0, w "BUTTON", w "Режим экзамена: викторина закрывает весь экран, клавиши переключения программ не действуют (снять: Ctrl+Shift+F12 и мастер-ответ)", i ${WS_CHILD}|${WS_VISIBLE}|${WS_TABSTOP}|${BS_AUTOCHECKBOX}|${BS_MULTILINE}, i 0, i 62, i 440, i 36, p r0, p 0, p 0, p 0) p .s'
  Pop $ExamBox
  SendMessage $0 ${WM_GETFONT} 0 0 $1
  SendMessage $ExamBox ${WM_SETFONT} $1 1
  ${If} $Exam == 1
    SendMessage $ExamBox ${BM_SETCHECK} ${BST_CHECKED} 0
  ${EndIf}
FunctionEnd

Function ResultsPageLeave
  SendMessage $ExamBox ${BM_GETCHECK} 0 0 $0
  ${If} $0 == ${BST_CHECKED}
    StrCpy $Exam 1
  ${Else}
    StrCpy $Exam 0
  ${EndIf}
  Call PrepareResultsDir
  ${If} $Failure != ""
    MessageBox MB_OK|MB_ICONEXCLAMATION "$Failure$\r$\n$\r$\nУкажите другую папку."
    Abort  ; back to the page
  ${EndIf}
FunctionEnd

Function UserAbort
  Call UndoResultsDir
FunctionEnd

; The program folder, made if it is not there, must take a file.
Function PrepareProgramDir
  StrCpy $Failure ""
  ${IfNot} ${FileExists} "$INSTDIR\*.*"
    ClearErrors
    CreateDirectory "$INSTDIR"
    ${If} ${Errors}
    ${OrIfNot} ${FileExists} "$INSTDIR\*.*"
      StrCpy $Failure "Папку программы «$INSTDIR» не удалось создать."
      Return
    ${EndIf}
    StrCpy $MadeInstDir 1
  ${EndIf}
  ClearErrors
  GetTempFileName $0 "$INSTDIR"
  ${If} ${Errors}
  ${OrIf} $0 == ""
  ${OrIfNot} ${FileExists} $0
    StrCpy $Failure "В папку программы «$INSTDIR» нельзя записать файлы (нет доступа)."
    Return
  ${EndIf}
  Delete $0
FunctionEnd

; The files of an earlier installation are set aside as <name>.old before the new ones come: a
; program that is running cannot be deleted, which tells that it runs, and the old files are put
; back if the new ones do not all land.
!macro SetAside name
  ${If} $Failure == ""
  ${AndIf} ${FileExists} "$INSTDIR\${name}"
    Delete "$INSTDIR\${name}.old"
    ClearErrors
    CopyFiles /SILENT "$INSTDIR\${name}" "$INSTDIR\${name}.old"
    ${If} ${Errors}
      StrCpy $Failure "Не удалось сохранить прежний «$INSTDIR\${name}»."
    ${Else}
      ClearErrors
      Delete "$INSTDIR\${name}"
      ${If} ${Errors}
      ${OrIf} ${FileExists} "$INSTDIR\${name}"
        Delete "$INSTDIR\${name}.old"
        StrCpy $Failure "Программа «${name}» запущена на этом компьютере (или её файл занят). Закройте её и запустите установку снова."
      ${EndIf}
    ${EndIf}
  ${EndIf}
!macroend

; The file of the earlier installation back in its place; a new one written by this
; installation removed.
!macro PutBack name
  ${If} ${FileExists} "$INSTDIR\${name}.old"
    Delete "$INSTDIR\${name}"
    Rename "$INSTDIR\${name}.old" "$INSTDIR\${name}"
  ${ElseIf} $Copied == 1
    Delete "$INSTDIR\${name}"
  ${EndIf}
!macroend

!macro Forget name
  Delete "$INSTDIR\${name}.old"
!macroend

!macro EachFile action
  !insertmacro ${action} "erudion.exe"
  !insertmacro ${action} "erudion-standings.exe"
  !insertmacro ${action} "erudion-riddles.exe"
  !insertmacro ${action} "README-ru.txt"
  !insertmacro ${action} "uninstall.exe"
!macroend

Function RemoveShortcuts
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  Delete "$SMPROGRAMS\${PRODUCT} - таблица мест.lnk"
  Delete "$SMPROGRAMS\${PRODUCT} - табло.lnk"
  Delete "$DESKTOP\${PRODUCT}.lnk"
FunctionEnd

; Ends an installation that cannot be completed: what it changed is undone (the files of an
; earlier installation put back), the reason goes to the log and to a message, and the exit code
; is 2, silent or not.
Function Fail
  !insertmacro EachFile PutBack
  ${If} $Fresh == 1
    Call RemoveShortcuts
    DeleteRegKey HKLM "${UNINSTKEY}"
    DeleteRegKey HKLM "${REGKEY}"
  ${EndIf}
  ${If} $MadeInstDir == 1
    RMDir "$INSTDIR"
  ${EndIf}
  Call UndoResultsDir
  !insertmacro Note "Установка не выполнена: $Failure"
  FileClose $Log
  MessageBox MB_OK|MB_ICONSTOP "Установка не выполнена.$\r$\n$\r$\n$Failure$\r$\n$\r$\nПодробности: $TEMP\${LOGFILE}" /SD IDOK
  SetErrorLevel 2
  Quit
FunctionEnd

!macro FailIfAny
  ${If} $Failure != ""
    Call Fail
  ${EndIf}
!macroend

Section "Эрудион"
  FileOpen $Log "$TEMP\${LOGFILE}" w
  FileWriteWord $Log 0xFEFF  ; UTF-16 as Notepad reads it
  !insertmacro Note "Установка ${PRODUCT} ${VERSION} (${ARCH})"
  !insertmacro Note "Папка программы: $INSTDIR"
  !insertmacro Note "Папка результатов: $ResultsDir"
  StrCpy $Fresh 1
  ${If} ${FileExists} "$INSTDIR\erudion.exe"
    StrCpy $Fresh 0
  ${EndIf}

  Call PrepareResultsDir
  !insertmacro FailIfAny
  Call PrepareProgramDir
  !insertmacro FailIfAny
  !insertmacro EachFile SetAside
  !insertmacro FailIfAny

  ; The programs: each must land (a file that could not be written sets the error flag).
  SetOutPath "$INSTDIR"
  StrCpy $Copied 1
  ClearErrors
  File "${STAGE}/erudion.exe"
  File "${STAGE}/erudion-standings.exe"
  File "${STAGE}/erudion-riddles.exe"
  File "${STAGE}/README-ru.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  ${If} ${Errors}
    StrCpy $Failure "Файлы программы не записаны в «$INSTDIR»."
    Call Fail
  ${EndIf}
  !insertmacro Note "Программы записаны."

  ; Every pupil's account appends to the same files: the local group Users (by its SID, which
  ; is the same in every language) may change what is in the folder.
  nsExec::Exec '"$SYSDIR\icacls.exe" "$ResultsDir" /grant *S-1-5-32-545:(OI)(CI)M'
  Pop $0
  ${If} $0 != 0
    !insertmacro Note "icacls ответил $0: права группы «Пользователи» на папку результатов не изменены."
  ${EndIf}

  ClearErrors
  WriteRegStr HKLM "${REGKEY}" "ResultsDir" "$ResultsDir"
  WriteRegStr HKLM "${REGKEY}" "InstallDir" "$INSTDIR"
  WriteRegDWORD HKLM "${REGKEY}" "Exam" $Exam
  !insertmacro Note "Режим экзамена: $Exam."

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
  ${If} ${Errors}
    StrCpy $Failure "Не созданы ярлыки или записи в реестре."
    Call Fail
  ${EndIf}
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKLM "${UNINSTKEY}" "EstimatedSize" $0

  !insertmacro EachFile Forget
  !insertmacro Note "Установка выполнена."
  FileClose $Log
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
