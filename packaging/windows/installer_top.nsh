; Before any page or section of CPack's script.
; A 64-bit installer for the 64-bit program: it writes the registry's 64-bit view (the programs
; list, "Open with") and needs no 32-bit Windows layer (nor Wine's wine32) to run.
Target amd64-unicode

; CPack deletes its Software\Stampora\Stampora key as it uninstalls, but not Software\Stampora
; above it; that goes once all is done, unless it holds more.
Function un.onUninstSuccess
  DeleteRegKey /ifempty SHCTX "Software\Stampora"
FunctionEnd
