function Clamp(v, lo, hi: Integer): Integer;
begin
  if v < lo then
    Result := lo
  else if v > hi then
    Result := hi
  else
    Result := v;
end;

function Score(a, b: Integer): Integer;
begin
  Result := Clamp(a * 3 - b, 0, 900) + 1;
end;

function Add(total, v: Integer): Integer;
begin
  Result := total + v;
end;

var
  i, total: Integer;
begin
  total := 0;
  for i := 1 to 6000000 do
    total := Add(total, Score(i mod 500, i mod 700)) mod 1000000007;
  if total <> 522474986 then RaiseException(erCustomError, 'Calls: ' + IntToStr(total));
end.
