// The chart of accounts' flags as sets of an enumeration: the rules of a period's closing applied
// to every account by union, difference, intersection, subset tests, Include and Exclude, and the
// flags counted member by member.
procedure Emit(const s: string);
var
  l: TStringList;
begin
  l := TStringList.Create;
  try
    l.Text := s;
    l.SaveToFile('result.txt');
  finally
    l.Free;
  end;
end;

type
  TFlag = (fVat, fBlocked, fForeign, fProject, fCostCenter, fClosed, fReconciled, fBudget, fAccrual, fInternal);
  TFlags = set of TFlag;

var
  Accounts: array of TFlags;

function FlagsOf(code: Integer): TFlags;
var
  f: TFlag;
begin
  Result := [];
  for f := fVat to fInternal do
    if (code shr Ord(f)) and 1 = 1 then Include(Result, f);
end;

function CodeOf(const flags: TFlags): Integer;
var
  f: TFlag;
begin
  Result := 0;
  for f := fVat to fInternal do
    if f in flags then Result := Result + (1 shl Ord(f));
end;

var
  Reporting, Taxed: TFlags;

// One period's closing of one account.
function Closed(flags: TFlags; period: Integer): TFlags;
begin
  if fBlocked in flags then
  begin
    Result := flags - [fReconciled, fAccrual];
    Exit;
  end;
  if Taxed <= flags then Include(flags, fReconciled) else Exclude(flags, fReconciled);
  if (period mod 3 = 0) and (flags * [fProject, fCostCenter] <> []) then flags := flags + [fAccrual];
  if flags * Reporting = Reporting then flags := flags - [fBudget] + [fClosed];
  if fInternal in flags then flags := flags * [fInternal, fCostCenter, fClosed];
  if flags = [] then flags := [fBudget];
  if period mod 5 = 0 then
  begin
    if fClosed in flags then Exclude(flags, fClosed) else Include(flags, fBlocked);
  end;
  Result := flags;
end;

var
  i, period, seed, members, reconciled, sum, n: Integer;
  f: TFlag;
  flags: TFlags;
begin
  Reporting := [fVat, fForeign, fProject, fCostCenter];
  Taxed := [fVat, fForeign];
  n := 15000;
  SetLength(Accounts, n);
  seed := 77;
  for i := 0 to n - 1 do
  begin
    seed := (seed * 1103515245 + 12345) and $7FFFFFFF;
    Accounts[i] := FlagsOf((seed shr 5) and 1023) - [fBlocked];
    if i mod 17 = 0 then Accounts[i] := Accounts[i] + [fBlocked];
  end;
  members := 0;
  reconciled := 0;
  sum := 0;
  for period := 1 to 36 do
    for i := 0 to n - 1 do
    begin
      flags := Closed(Accounts[i], period);
      if fBlocked in flags then
        if period mod 4 = 0 then flags := flags - [fBlocked];
      Accounts[i] := flags;
      for f := fVat to fInternal do
        if f in flags then members := members + 1;
      if fReconciled in flags then reconciled := reconciled + 1;
      sum := (sum * 31 + CodeOf(flags)) mod 1000003;
    end;
  Emit('members ' + IntToStr(members) + ' reconciled ' + IntToStr(reconciled) + ' sum ' + IntToStr(sum) + ' first ' +
    IntToStr(CodeOf(Accounts[0])));
end.
