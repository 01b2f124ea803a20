function Fib(n: Integer): Integer;
begin
  if n < 2 then Result := n else Result := Fib(n - 1) + Fib(n - 2);
end;

var r, f: Integer;
begin
  for r := 1 to 120 do f := Fib(24);
  if f <> 46368 then RaiseException(erCustomError, 'Recursion: ' + IntToStr(f));
end.
