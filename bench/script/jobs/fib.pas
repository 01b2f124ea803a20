function Fib(n: Integer): Integer;
begin
  if n < 2 then
    Result := n
  else
    Result := Fib(n - 1) + Fib(n - 2);
end;

begin
  if Fib(34) <> 5702887 then RaiseException(erCustomError, 'Fib');
end.
