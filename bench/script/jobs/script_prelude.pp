// The routines the script engine gives every job script, so that the same programs build with fpc.
unit script_prelude;

{$mode delphi}

interface

const
  erCustomError = 17;

procedure RaiseException(code: Integer; const msg: string);
function ExceptionParam: string;
function PadL(const s: string; width: Integer): string;
function PadR(const s: string; width: Integer): string;
function PadZ(const s: string; width: Integer): string;

implementation

uses SysUtils;

procedure RaiseException(code: Integer; const msg: string);
begin
  raise Exception.Create(msg);
end;

function ExceptionParam: string;
begin
  if ExceptObject is Exception then Result := Exception(ExceptObject).Message else Result := '';
end;

// Blanks (or zero digits) before or after s up to width characters in all; s unchanged when longer.
function PadL(const s: string; width: Integer): string;
begin
  Result := StringOfChar(' ', width - Length(s)) + s;
end;

function PadR(const s: string; width: Integer): string;
begin
  Result := s + StringOfChar(' ', width - Length(s));
end;

function PadZ(const s: string; width: Integer): string;
begin
  Result := StringOfChar('0', width - Length(s)) + s;
end;

end.
